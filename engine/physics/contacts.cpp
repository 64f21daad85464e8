// Contacts: the per-point material hook during the step, and after it the
// pairs that started or stopped touching, told to behaviours.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <functional>

#include "engine/physics/contact_callback.h"
#include "engine/physics/physics_scene.h"

namespace engine::physics_detail {

namespace {

// Works on contacts twice. While Bullet finds them, ContactAdded corrects each point's normal and
// writes friction and restitution from the two colliders. Afterwards ReportContacts folds the
// manifolds into one record per collider pair, walks them against touching_ from the last step,
// and queues events for the differences. Solid pairs send Collided when they first touch; triggers
// send both an enter and a leave. Both stages find their colliders through ColliderOf. touching_
// is replaced before the first callback runs, and events hold Refs because callbacks may destroy
// colliders.
btVector3 VelocityAt(const btCollisionObject* object, const btVector3& point) {
    const btRigidBody* body = btRigidBody::upcast(object);
    if (!body) return btVector3(0, 0, 0);
    return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
}

// After the edge utility has turned an internal-edge contact's normal to the
// face normal, moves the contact to the convex body's deepest point along
// that normal. Left at the edge, the point sits on the leading side of a
// rolling body, whose surface there moves into the ground: the solver would
// stop it and kick the body up at every triangle seam.
void ReseatOnFace(btManifoldPoint& cp, const btCollisionObjectWrapper* convex, const btCollisionObjectWrapper* triangle) {
    if (!convex->getCollisionShape()->isConvex()) return;
    const auto* shape = static_cast<const btConvexShape*>(convex->getCollisionShape());
    const btTransform& t = convex->getWorldTransform();
    const btVector3 n = cp.m_normalWorldOnB;  // from the triangle toward the convex
    // Multiplying the vector by the basis from the left turns n into the shape's local axes.
    // Negated, it points at the triangle, so the support vertex is the one deepest toward it.
    const btVector3 deepest = t * shape->localGetSupportingVertex(-(n * t.getBasis()));
    // The cast relies on the caller: the edge utility changes normals only for triangle shapes,
    // and this runs only after such a change.
    const auto* tri = static_cast<const btTriangleShape*>(triangle->getCollisionShape());
    const btVector3 onPlane = triangle->getWorldTransform() * tri->m_vertices1[0];
    // Signed distance from the triangle's plane, negative when overlapping: a sphere of radius 0.5
    // with its centre 0.48 above the plane gives -0.02.
    const btScalar distance = (deepest - onPlane).dot(n);
    cp.m_positionWorldOnA = deepest;
    cp.m_positionWorldOnB = deepest - n * distance;
    cp.m_distance1 = distance;
    // Bullet refreshes kept contacts from these local points, so they must match the moved ones.
    // They use the collision object's pose because a wrapper for a compound child carries the
    // child's pose.
    cp.m_localPointA = convex->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
    cp.m_localPointB = triangle->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
}

bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int /*partId0*/, int index0,
                  const btCollisionObjectWrapper* w1, int partId1, int index1) {
    // Bullet puts the triangle mesh second in convex-mesh manifolds.
    const btVector3 before = cp.m_normalWorldOnB;
    btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
    // Both normals have unit length, so a dot product below 1 means the normal was turned; the
    // small tolerance absorbs rounding. A turn of one degree gives about 0.99985 and reseats the
    // point.
    if (cp.m_normalWorldOnB.dot(before) < 1 - 1e-6f) ReseatOnFace(cp, w0, w1);
    const ColliderState* c0 = PhysicsScene::ColliderOf(w0->getCollisionObject(), index0);
    const ColliderState* c1 = PhysicsScene::ColliderOf(w1->getCollisionObject(), index1);
    // With no collider on one side, the point keeps the friction and restitution it already had.
    if (!c0 || !c1) return true;
    const btVector3 relative = VelocityAt(w0->getCollisionObject(), cp.getPositionWorldOnA()) -
                               VelocityAt(w1->getCollisionObject(), cp.getPositionWorldOnB());
    // Takes out the part along the normal: relative velocity (3, -2, 0) on normal (0, 1, 0) leaves
    // (3, 0, 0). Its squared length, 9, is above 0.0025, so dynamic friction applies.
    const btVector3 sliding = relative - cp.m_normalWorldOnB * relative.dot(cp.m_normalWorldOnB);
    const bool sticking = sliding.length2() < kStickingSpeed * kStickingSpeed;
    cp.m_combinedFriction = sticking ? (c0->staticFriction + c1->staticFriction) * 0.5f
                                     : (c0->dynamicFriction + c1->dynamicFriction) * 0.5f;
    cp.m_combinedRestitution = (c0->bounciness + c1->bounciness) * 0.5f;
    return true;
}

// Behaviours of an object, taken before any is called (a callback may add components).
void SendTo(SceneObject& object, const std::function<void(Behaviour&)>& call) {
    // Each Ref is checked again just before its call, so a behaviour destroyed or disabled by an
    // earlier one is skipped.
    std::vector<Ref<Behaviour>> list;
    for (const auto& c : object.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.emplace_back(b);
    for (auto& r : list)
        if (Behaviour* b = r.get(); b && b->isActiveAndEnabled()) call(*b);
}

// The collider's object, then its body's object when that is another one.
void SendToSide(Collider& self, const std::function<void(Behaviour&)>& call) {
    // Both objects are looked up before the first call, because self may be destroyed during it
    // and must not be read after that.
    Ref<SceneObject> own(&self.object());
    RigidBody* body = self.attachedRigidBody();
    Ref<SceneObject> bodyObject(body && &body->object() != &self.object() ? &body->object() : nullptr);
    if (SceneObject* o = own.get()) SendTo(*o, call);
    if (SceneObject* o = bodyObject.get()) SendTo(*o, call);
}

enum class EventKind { Entered, Left };

struct Event {
    EventKind kind;
    bool trigger;
    Ref<Collider> a, b;
    Collision forA, forB;  // collisions only
};

// For a dynamic body this uses the velocities and centre stored in BodyState, because solving the
// contact has already changed the live ones. The cross product adds the spin: turning at (0, 0,
// 2), a point 1 m along x from the centre gains (0, 2, 0).
btVector3 SideVelocity(const ColliderState& c, const btVector3& point) {
    const BodyState* b = c.body;
    if (!b || !b->body) return btVector3(0, 0, 0);
    if (b->kinematic) return VelocityAt(b->body.get(), point);  // its motion over this step
    return b->stepVelocity + b->stepAngularVelocity.cross(point - b->stepCenter);
}

}  // namespace

void InstallContactCallback() { gContactAddedCallback = &ContactAdded; }
void UninstallContactCallback() {
    // The hook is one global for all of Bullet, so it is cleared only while it still points to
    // this function.
    if (gContactAddedCallback == &ContactAdded) gContactAddedCallback = nullptr;
}

ColliderState* PhysicsScene::ColliderOf(const btCollisionObject* object, int childIndex) {
    // Returns before childIndex is read, which matters for meshes, where the index names a
    // triangle and not a child.
    if (object->getUserIndex() == kTagCollider) return static_cast<ColliderState*>(object->getUserPointer());
    if (object->getUserIndex() != kTagBody) return nullptr;
    const auto* body = static_cast<const BodyState*>(object->getUserPointer());
    const auto& kids = body->children;
    // A body that uses a shape other than its compound gives no usable child index, so its first
    // child answers.
    if (object->getCollisionShape() != body->compound.get()) return kids.empty() ? nullptr : kids.front();
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < kids.size())
        return kids[static_cast<std::size_t>(childIndex)];
    // An index outside the list is settled only when there is a single child; with several, null
    // is returned instead of a guess.
    return kids.size() == 1 ? kids.front() : nullptr;
}

void PhysicsScene::ReportContacts() {
    // The lists are kept from step to step, so a step allocates nothing here.
    std::vector<FoundContact>& found = found_;
    found.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n <= 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderState* c0 = ColliderOf(m->getBody0(), first.m_index0);
        ColliderState* c1 = ColliderOf(m->getBody1(), first.m_index1);
        if (!c0 || !c1 || !c0->owner || !c1->owner || c0 == c1) continue;
        FoundContact f{};
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            f.impulseOnA += p.m_normalWorldOnB * p.getAppliedImpulse() + p.m_lateralFrictionDir1 * p.m_appliedImpulseLateral1 +
                            p.m_lateralFrictionDir2 * p.m_appliedImpulseLateral2;
            f.normalOnA += p.m_normalWorldOnB;
            f.pointSum += (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
        }
        f.points = n;
        const bool swap = c0->serial > c1->serial;
        f.a = swap ? c1 : c0;
        f.b = swap ? c0 : c1;
        f.lo = f.a->serial;
        f.hi = f.b->serial;
        if (swap) {
            f.impulseOnA = -f.impulseOnA;
            f.normalOnA = -f.normalOnA;
        }
        found.push_back(f);
    }
    std::sort(found.begin(), found.end(),
              [](const FoundContact& x, const FoundContact& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; });
    // Several manifolds of one pair of colliders are one contact.
    std::vector<FoundContact>& pairs = merged_;
    pairs.clear();
    for (const FoundContact& f : found) {
        if (!pairs.empty() && pairs.back().lo == f.lo && pairs.back().hi == f.hi) {
            FoundContact& p = pairs.back();
            p.impulseOnA += f.impulseOnA;
            p.normalOnA += f.normalOnA;
            p.pointSum += f.pointSum;
            p.points += f.points;
        } else {
            pairs.push_back(f);
        }
    }

    // Compare with the last step's pairs (both sorted).
    std::vector<Event> events;
    std::vector<ContactPair>& now = spareTouching_;
    now.clear();
    now.reserve(pairs.size());
    std::size_t i = 0, k = 0;
    auto keyLess = [](std::uint64_t alo, std::uint64_t ahi, std::uint64_t blo, std::uint64_t bhi) {
        return alo != blo ? alo < blo : ahi < bhi;
    };
    while (i < touching_.size() || k < pairs.size()) {
        const bool takeOld = k >= pairs.size() ||
                             (i < touching_.size() && keyLess(touching_[i].lo, touching_[i].hi, pairs[k].lo, pairs[k].hi));
        const bool same = !takeOld && i < touching_.size() && touching_[i].lo == pairs[k].lo && touching_[i].hi == pairs[k].hi;
        if (takeOld) {
            const ContactPair& old = touching_[i++];
            if (old.trigger) events.push_back({EventKind::Left, true, old.a, old.b, {}, {}});
            continue;
        }
        const FoundContact& f = pairs[k++];
        const bool trigger = f.a->trigger || f.b->trigger;
        now.push_back({f.lo, f.hi, Ref<Collider>(f.a->owner), Ref<Collider>(f.b->owner), trigger});
        if (same) {
            ++i;
            continue;
        }
        Event e{EventKind::Entered, trigger, Ref<Collider>(f.a->owner), Ref<Collider>(f.b->owner), {}, {}};
        if (!trigger) {
            const btVector3 point = f.pointSum / static_cast<btScalar>(f.points);
            btVector3 normal = f.normalOnA;
            if (normal.length2() > 0) normal.normalize();
            const btVector3 relative = SideVelocity(*f.a, point) - SideVelocity(*f.b, point);
            e.forA.impulse = ToVec(f.impulseOnA);
            e.forA.relativeVelocity = ToVec(relative);
            e.forA.point = ToVec(point);
            e.forA.normal = ToVec(normal);
            e.forB.impulse = -e.forA.impulse;
            e.forB.relativeVelocity = -e.forA.relativeVelocity;
            e.forB.point = e.forA.point;
            e.forB.normal = -e.forA.normal;
        }
        events.push_back(std::move(e));
    }
    touching_.swap(now);
    now.clear();  // the last step's pairs; their capacity serves the next step

    // Callbacks may destroy, disable, switch or add anything: all of it is
    // picked up at the next step, and nothing is used here once it is gone.
    dispatching_ = true;
    for (Event& e : events) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? e.a : e.b).get();
            Collider* other = (side == 0 ? e.b : e.a).get();
            if (!self || !other) continue;  // one of them was destroyed: the pair is dropped
            if (e.kind == EventKind::Left) {
                SendToSide(*self, [&](Behaviour& b) {
                    if (Collider* o = (side == 0 ? e.b : e.a).get()) b.TriggerLeft(*o);
                });
            } else if (e.trigger) {
                SendToSide(*self, [&](Behaviour& b) {
                    if (Collider* o = (side == 0 ? e.b : e.a).get()) b.TriggerEntered(*o);
                });
            } else {
                Collision& c = side == 0 ? e.forA : e.forB;
                SendToSide(*self, [&](Behaviour& b) {
                    Collider* o = (side == 0 ? e.b : e.a).get();
                    if (!o) return;
                    c.collider = o;
                    c.rigidBody = o->attachedRigidBody();
                    c.object = &o->object();
                    b.Collided(c);
                });
            }
        }
    }
    dispatching_ = false;
}

}  // namespace engine::physics_detail
