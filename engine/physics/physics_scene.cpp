// The Bullet world, the registry of bodies, colliders and joints, and the
// order of one step.
#include "engine/physics/physics_scene.h"

#include <algorithm>

#include "engine/physics/contact_callback.h"
#include "engine/physics/mesh_pair.h"

namespace engine::physics_detail {

namespace {

// Pairs pass when each one's layer is in the other's mask (the layer table),
// and never between two static colliders: nothing can happen between them.
class LayerFilter : public btOverlapFilterCallback {
public:
    // Bullet asks this when a pair is about to enter the pair cache, so a refused pair costs no
    // narrow-phase work. A changed mask does not by itself drop a pair that is already cached.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
        if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return !(Fixed(*o0) && Fixed(*o1));
    }

private:
    // Bullet flags kinematic bodies static too (they have no mass); ours are not.
    static bool Fixed(const btCollisionObject& o) {
        return o.isStaticObject() && !o.isKinematicObject();
    }
};

// The configuration fixes its pool's element size when it is constructed, so the size has to be
// passed in here, before UseMeshPairSearch touches the dispatcher.
btDefaultCollisionConstructionInfo ConfigurationInfo() {
    btDefaultCollisionConstructionInfo info;
    info.m_customCollisionAlgorithmMaxElementSize = MeshPairAlgorithmSize();
    return info;
}

// Destroys the states whose owner is gone and keeps the others in registration order. Whatever
// Bullet still holds of a dead state must be taken out of the world first, because erasing frees
// it.
template <class T>
void EraseDead(std::vector<std::unique_ptr<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const std::unique_ptr<T>& s) { return !s->owner; }),
               list.end());
}

}  // namespace

PhysicsScene::PhysicsScene()
    : config_(std::make_unique<btDefaultCollisionConfiguration>(ConfigurationInfo())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<LayerFilter>()),
      world_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                        config_.get())) {
    UseMeshPairSearch(*dispatcher_);
    // All bits set: every layer starts out colliding with every layer, itself included.
    collidesWith_.fill(kAllLayers);
    world_->setGravity(ToBt(gravity_));
    // Static colliders' bounds are refreshed by us when they move.
    world_->setForceUpdateAllAabbs(false);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    InstallContactCallback();
}

// Constraints leave the world before the bodies they refer to. Components can outlive the scene,
// so each remaining owner has its scene_ cleared before the states are freed.
PhysicsScene::~PhysicsScene() {
    for (auto& j : joints_) {
        RemoveJointConstraint(*j, true);
        if (j->owner) j->owner->scene_ = nullptr;
    }
    for (auto& c : colliders_) {
        if (c->object && c->inWorld) world_->removeCollisionObject(c->object.get());
        if (c->owner) c->owner->scene_ = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->body && b->inWorld) world_->removeRigidBody(b->body.get());
        if (b->free) world_->RemoveOutside(b->body.get());  // frees its broadphase proxy
        if (b->owner) b->owner->scene_ = nullptr;
    }
    joints_.clear();
    bodies_.clear();
    colliders_.clear();
    UninstallContactCallback();
}

// ---------------------------------------------------------------- registration

BodyState& PhysicsScene::AddBody(RigidBody& owner) {
    auto s = std::make_unique<BodyState>();
    s->owner = &owner;
    s->serial = nextSerial_++;
    bodies_.push_back(std::move(s));
    structureDirty_ = true;
    return *bodies_.back();
}

ColliderState& PhysicsScene::AddCollider(Collider& owner) {
    auto s = std::make_unique<ColliderState>();
    s->owner = &owner;
    s->serial = nextSerial_++;
    colliders_.push_back(std::move(s));
    structureDirty_ = true;
    return *colliders_.back();
}

JointState& PhysicsScene::AddJoint(CharacterJoint& owner) {
    auto s = std::make_unique<JointState>();
    s->owner = &owner;
    s->serial = nextSerial_++;
    joints_.push_back(std::move(s));
    structureDirty_ = true;
    return *joints_.back();
}

// The state stays in the list, with its Bullet objects, until the next Prune. Code that walks the
// list in between must therefore expect a null owner.
void PhysicsScene::BodyGone(BodyState& state) {
    state.owner = nullptr;
    anyGone_ = structureDirty_ = true;
}
void PhysicsScene::ColliderGone(ColliderState& state) {
    state.owner = nullptr;
    anyGone_ = structureDirty_ = true;
}
void PhysicsScene::JointGone(JointState& state) {
    state.owner = nullptr;
    anyGone_ = structureDirty_ = true;
}

// ---------------------------------------------------------------- removal

void PhysicsScene::RemoveJointConstraint(JointState& j, bool destroy) {
    // Safe to repeat: the world is asked only while inWorld is set. Without destroy the constraint
    // object is kept and can be added again.
    if (j.constraint && j.inWorld) world_->removeConstraint(j.constraint.get());
    j.inWorld = false;
    if (destroy) j.constraint.reset();
}

void PhysicsScene::DetachJointsOf(const BodyState& b) {
    // A joint counts if the body is at either end. framesKnown and the frames are left alone, so
    // when SyncJoint builds the constraint again between the same bodies it keeps the original
    // rest pose.
    for (auto& j : joints_) {
        if (j->self != &b && j->connected != &b) continue;
        RemoveJointConstraint(*j, true);
        j->self = j->connected = nullptr;
    }
}

void PhysicsScene::RemoveCollider(ColliderState& c) { UnplaceCollider(c); }

void PhysicsScene::RemoveBody(BodyState& b) {
    // Joints go first, because their constraints refer to the Bullet body removed below.
    DetachJointsOf(b);
    for (auto& c : colliders_)
        if (c->body == &b) RemoveCollider(*c);
    if (b.body && b.inWorld) world_->RemoveBody(b.body.get());
    if (b.free) world_->RemoveOutside(b.body.get());
    b.inWorld = false;
    b.free = false;
    if (b.object) {
        auto it = bodyOf_.find(b.object);
        // Another body may hold the entry for this object, so it is erased only if it points to
        // this state.
        if (it != bodyOf_.end() && it->second == &b) bodyOf_.erase(it);
    }
}

// Bodies go last: RemoveBody walks the joints and colliders, and those still point to body states,
// which must stay alive until the links are undone.
void PhysicsScene::Prune() {
    if (!anyGone_) return;
    anyGone_ = false;
    for (auto& j : joints_)
        if (!j->owner) RemoveJointConstraint(*j, true);
    EraseDead(joints_);
    for (auto& c : colliders_)
        if (!c->owner) RemoveCollider(*c);
    EraseDead(colliders_);
    for (auto& b : bodies_)
        if (!b->owner) RemoveBody(*b);
    EraseDead(bodies_);
}

BodyState* PhysicsScene::FindBody(const SceneObject& object) const {
    // Starts at the object itself and climbs, so the nearest body wins. An entry whose owner is
    // gone, or that has no Bullet body yet, is passed over and the search goes on upward.
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        auto it = bodyOf_.find(&t->object());
        if (it != bodyOf_.end() && it->second->owner && it->second->body) return it->second;
    }
    return nullptr;
}

int PhysicsScene::BadLayer(const SceneObject& object) {
    // One flag serves the whole scene, so only the first bad layer is logged; later ones fall back
    // to 0 silently.
    if (!warnedLayer_) {
        warnedLayer_ = true;
        Log::Error("object '{}' has layer {}: layers are 0 to 31; it collides as layer 0 until fixed",
                   object.name, object.layer);
    }
    return 0;
}

// ---------------------------------------------------------------- settings

void PhysicsScene::SetGravity(const Vec3& g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));  // bodies without gravity keep their own zero
    // The same for the bodies outside Bullet's world, as Bullet's setGravity does it.
    for (auto& b : bodies_)
        if (b->free && b->body->isActive() && !(b->body->getFlags() & BT_DISABLE_WORLD_GRAVITY))
            b->body->setGravity(ToBt(g));
}

int PhysicsScene::solverIterations() const { return world_->getSolverInfo().m_numIterations; }

void PhysicsScene::SetSolverIterations(int iterations) {
    if (iterations < 1) {
        Log::Error("solver iterations must be at least 1 (got {}); keeping {}", iterations, solverIterations());
        return;
    }
    world_->getSolverInfo().m_numIterations = iterations;
}

void PhysicsScene::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Log::Error("IgnoreLayerCollision({}, {}): layers are 0 to 31; the layer table is unchanged", a, b);
        return;
    }
    // The table is kept symmetric. Ignoring 3 and 5 clears bit 5 (value 32) in row 3 and bit 3
    // (value 8) in row 5. With a == b both references name the same row and the same bit, which is
    // harmless.
    auto& rowA = collidesWith_[static_cast<std::size_t>(a)];
    auto& rowB = collidesWith_[static_cast<std::size_t>(b)];
    const std::uint32_t bitA = 1u << a, bitB = 1u << b;
    // Reading one row is enough because both always change together. A call that changes nothing
    // returns before tableVersion_ moves.
    const bool was = (rowA & bitB) == 0;
    if (was == ignore) return;
    if (ignore) {
        rowA &= ~bitB;
        rowB &= ~bitA;
    } else {
        rowA |= bitB;
        rowB |= bitA;
    }
    ++tableVersion_;
}

bool PhysicsScene::GetIgnoreLayerCollision(int a, int b) const {
    // An invalid layer is reported as not ignored, without a log entry.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (collidesWith_[static_cast<std::size_t>(a)] & (1u << b)) == 0;
}

// ---------------------------------------------------------------- the step

void PhysicsScene::Prepare() {
    // The order matters: dead states go first, then bodies are brought up to date before
    // colliders, and the per-body counts restart at zero before the collider loop fills them
    // again.
    Prune();
    for (auto& b : bodies_) {
        SyncBodyExistence(*b);
        b->attachedColliders = 0;
        b->jointed = false;
    }
    for (auto& c : colliders_) {
        SyncCollider(*c);
        if (c->placed && c->body) ++c->body->attachedColliders;
    }
    // Needs the finished collider counts, so it cannot move into the loop above.
    MarkBulletNeeds();
    for (auto& b : bodies_)
        if (b->owner && !b->duplicate && b->body && b->object->activeInHierarchy()) {
            SyncBodySettings(*b);
            SyncBodyPose(*b);
        }
    // Colliders inside a body's compound are left out here, as they move with that body.
    for (auto& c : colliders_)
        if (c->owner && c->object && !c->inCompound && c->shape && c->wanted) SyncStandalonePose(*c);
    // Comes after the body loop because SyncJoint reads both bodies' centre of mass, kinematic
    // state and pose, and a first build takes the rest pose from them.
    for (auto& j : joints_) SyncJoint(*j);
    world_->RestoreOrder();
    structureDirty_ = false;
}

void PhysicsScene::Simulate(float dt) {
    // Gravity added here stays in the body's total force until FreeStepEnd uses and clears it, so
    // both loops must cover the same bodies; free must not change in between.
    for (auto& b : bodies_)
        if (b->free) FreeStepBegin(*b, dt);
    // Zero substeps makes Bullet take a single step of exactly dt, with no time carried over and
    // no interpolation between steps.
    world_->stepSimulation(dt, 0, dt);
    for (auto& b : bodies_)
        if (b->free) FreeStepEnd(*b, dt);
}

void PhysicsScene::Step(float dt) {
    Prepare();
    Simulate(dt);
    // Local to the step, so no parent frame is reused after the parent may have moved.
    ParentFrameCache frames;  // the splinters of a pane share one parent
    for (auto& b : bodies_)
        if (b->Usable() && !b->kinematic) WriteBack(*b, dt, frames);
    // Runs after all poses are written back, so behaviours told about contacts see transforms from
    // this step.
    ReportContacts();
}

}  // namespace engine::physics_detail
