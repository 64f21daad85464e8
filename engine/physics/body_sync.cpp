// Bodies each step: made when their object is first active, their compound
// of colliders and mass properties, kinematic switches, layers, poses in
// (kinematic bodies, teleports, physics moves) and, after the step, poses out.
#include <cmath>

#include "engine/physics/physics_scene.h"

namespace engine::physics_detail {

namespace {

// Below these speeds for two seconds a body may fall asleep (m/s, rad/s).
constexpr float kSleepSpeed = 0.1f;
constexpr float kSleepSpin = 0.1f;
// Without colliders a body turns like a solid ball of this radius (m).
constexpr float kBareRadius = 0.5f;

// Compared exactly, not with a tolerance: ApplyPendingMotion resets its sums to exact zero, so
// even the faintest request still counts and wakes the body.
bool IsZero(const Vec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

}  // namespace

void PhysicsScene::SyncBodyExistence(BodyState& b) {
    if (!b.owner) return;
    SceneObject& obj = b.owner->object();
    if (!b.object) {
        b.object = &obj;
        auto [it, inserted] = bodyOf_.try_emplace(&obj, &b);
        if (!inserted) {
            if (!it->second->owner) {
                it->second = &b;
            } else {
                b.duplicate = true;
                Log::Error("object '{}' has two RigidBody components: the second is ignored; remove one", obj.name);
            }
        }
    }
    if (b.duplicate) return;
    if (!obj.activeInHierarchy()) {
        LeaveWorld(b);
        return;
    }
    if (b.body) return;
    const Transform& t = obj.transform();
    b.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get(), btVector3(0.1f, 0.1f, 0.1f));
    info.m_startWorldTransform = ToBt(t.position(), t.rotation());
    info.m_linearDamping = 0;  // drag is ours, applied after the step
    info.m_angularDamping = 0;
    info.m_linearSleepingThreshold = kSleepSpeed;
    info.m_angularSleepingThreshold = kSleepSpin;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(kTagBody);
    b.body->setUserPointer(&b);
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b.writtenLocalPosition = t.localPosition();
    b.writtenLocalRotation = t.localRotation();
    b.compoundDirty = true;
}

void PhysicsScene::UseShape(BodyState& b, btCollisionShape* shape) {
    if (b.body->getCollisionShape() == shape) return;
    b.body->setCollisionShape(shape);
    // Pairs keep algorithms made for the old shape's kind.
    if (b.inWorld)
        world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(),
                                                                                dispatcher_.get());
}

void PhysicsScene::RebuildCompound(BodyState& b) {
    b.compoundDirty = false;
    const btTransform objectPose = b.ObjectPose();
    float totalVolume = 0;
    Vec3 weighted(0);
    for (const ColliderState* c : b.children) {
        weighted += ToVec(c->childLocal.getOrigin()) * c->volume;
        totalVolume += c->volume;
    }
    Vec3 com(0);
    if (b.fixedCom)
        com = *b.fixedCom * b.object->transform().lossyScale();
    else if (totalVolume > 0)
        com = weighted / totalVolume;

    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    const btTransform toCom = Shift(-com);
    for (ColliderState* c : b.children) compound.addChildShape(toCom * c->childLocal, c->shape.get());

    // Inertia of one kilogram spread over the colliders by volume, about the
    // centre of mass, in the body's axes (the diagonal: Bullet keeps no more).
    btVector3 inertia(0, 0, 0);
    if (totalVolume > 0) {
        for (const ColliderState* c : b.children) {
            const float share = c->volume / totalVolume;
            btVector3 own;
            c->shape->calculateLocalInertia(share, own);
            const btMatrix3x3& r = c->childLocal.getBasis();
            const btVector3 d = c->childLocal.getOrigin() - ToBt(com);
            for (int i = 0; i < 3; ++i) {
                inertia[i] += r[i][0] * r[i][0] * own[0] + r[i][1] * r[i][1] * own[1] + r[i][2] * r[i][2] * own[2];
                inertia[i] += share * (d.length2() - d[i] * d[i]);
            }
        }
    } else {
        inertia.setValue(1, 1, 1);
        inertia *= 0.4f * kBareRadius * kBareRadius;
    }
    inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));

    // One collider centred on the centre of mass is used as it is: Bullet
    // sweeps only convex bodies for fast motion, never compounds.
    btCollisionShape* use = &compound;
    if (b.children.size() == 1) {
        const btTransform only = toCom * b.children.front()->childLocal;
        if (only.getOrigin().length2() < 1e-12f && std::abs(only.getRotation().w()) > 1 - 1e-7f)
            use = b.children.front()->shape.get();
    }
    UseShape(b, use);
    b.inertiaPerKg = inertia;
    b.com = com;

    const btTransform pose = objectPose * Shift(com);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    if (!b.kinematic && b.mass > 0) {
        b.body->setMassProps(b.mass, b.inertiaPerKg * b.mass);
        b.body->updateInertiaTensor();
    }
    // Small fast bodies sweep a sphere through their motion so they do not
    // tunnel through thin ground at 50 steps a second.
    float thickness = 0;
    if (!b.children.empty()) {
        btVector3 lo, hi;
        compound.getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        thickness = std::min({size.x(), size.y(), size.z()});
    }
    const bool ccd = !b.kinematic && thickness > 0;
    b.body->setCcdMotionThreshold(ccd ? thickness * 0.5f : 0);
    b.body->setCcdSweptSphereRadius(ccd ? thickness * 0.4f : 0);
    if (b.Simulated()) world_->updateSingleAabb(b.body.get());
    b.body->activate(true);
}

void PhysicsScene::LeaveWorld(BodyState& b) {
    if (b.inWorld) {
        DetachJointsOf(b);  // their constraints come back with SyncJoint
        world_->RemoveBody(b.body.get());
        b.inWorld = false;
    }
    if (b.free) world_->RemoveOutside(b.body.get());
    b.free = false;
}

void PhysicsScene::AddBodyToWorld(BodyState& b) {
    LeaveWorld(b);
    const int layer = CheckedLayer(*b.object);
    b.layer = layer;
    b.tableVersion = tableVersion_;
    b.hadShapes = !b.children.empty();
    if (!b.NeedsBullet()) {
        b.free = true;  // FreeStep moves it
        world_->AddOutside(b.body.get(), 0, 0);
        return;
    }
    // A body without colliders only moves: it meets nothing.
    const int group = b.hadShapes ? static_cast<int>(1u << layer) : 0;
    const int mask = b.hadShapes ? static_cast<int>(collidesWith_[static_cast<std::size_t>(layer)]) : 0;
    world_->AddBody(b.body.get(), group, mask);
    b.inWorld = true;
}

// What decides a body's angular factor, in one number.
static int SpinKey(const RigidBody& rb) {
    return (rb.maxAngularVelocity > 0 ? 1 : 0) | (rb.freezeRotationX ? 2 : 0) | (rb.freezeRotationY ? 4 : 0) |
           (rb.freezeRotationZ ? 8 : 0);
}

void PhysicsScene::SyncBodySettings(BodyState& b) {
    RigidBody& rb = *b.owner;
    btRigidBody& body = *b.body;
    // Nothing to do when nothing changed since the last step (most bodies at
    // most steps): the same tests as below, in one place.
    if (!b.compoundDirty && !b.motionPending && b.mass > 0 && rb.mass == b.mass && rb.isKinematic == b.kinematic &&
        rb.useGravity == b.gravity && b.Simulated() && b.free != b.NeedsBullet() && b.layer == b.object->layer &&
        b.tableVersion == tableVersion_ && b.hadShapes == !b.children.empty() && SpinKey(rb) == b.spinKey)
        return;
    if (b.compoundDirty) RebuildCompound(b);

    float mass = rb.mass;
    if (!(mass > 0) || !std::isfinite(mass)) {
        if (!b.warnedMass)
            Log::Error("RigidBody on '{}' has mass {}: a body needs a positive mass in kg; keeping {} kg",
                       b.object->name, mass, b.mass > 0 ? b.mass : 1.0f);
        b.warnedMass = true;
        mass = b.mass > 0 ? b.mass : 1.0f;
    }
    // A body that gains its first collider or joint goes into Bullet's world,
    // one that loses its last leaves it.
    bool reAdd = !b.Simulated() || b.free == b.NeedsBullet();
    const bool firstTime = b.mass < 0;
    if (rb.isKinematic != b.kinematic || firstTime) {
        b.kinematic = rb.isKinematic;
        reAdd = true;
        body.setLinearVelocity(btVector3(0, 0, 0));  // either way it starts at rest
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.clearForces();
        if (b.kinematic) {
            // No mass marks a body static too; a kinematic body must not be
            // (Bullet would neither sweep it for velocities nor pair it).
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                   ~btCollisionObject::CF_STATIC_OBJECT);
            body.forceActivationState(DISABLE_DEACTIVATION);  // so its contacts are always found
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.setCcdMotionThreshold(0);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(mass, b.inertiaPerKg * mass);
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
            b.compoundDirty = true;  // for the sweep settings
        }
        body.updateInertiaTensor();
        b.mass = mass;
        if (b.compoundDirty) RebuildCompound(b);
    } else if (!b.kinematic && mass != b.mass) {
        body.setMassProps(mass, b.inertiaPerKg * mass);
        body.updateInertiaTensor();
        b.mass = mass;
        body.activate(true);
    }

    const float spin = rb.maxAngularVelocity > 0 ? 1.0f : 0.0f;
    const btVector3 factor(rb.freezeRotationX ? 0 : spin, rb.freezeRotationY ? 0 : spin,
                           rb.freezeRotationZ ? 0 : spin);
    if (factor != b.angularFactor) {
        body.setAngularFactor(factor);
        b.angularFactor = factor;
    }
    b.spinKey = SpinKey(rb);

    if (b.layer != CheckedLayer(*b.object) || b.tableVersion != tableVersion_ ||
        b.hadShapes != !b.children.empty())
        reAdd = true;
    if (reAdd) AddBodyToWorld(b);

    if (reAdd || rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        if (b.gravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world_->getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        if (!b.kinematic) body.activate(true);
    }
    ApplyPendingMotion(b);
}

void PhysicsScene::ApplyPendingMotion(BodyState& b) {
    if (!b.motionPending) return;  // nothing waits: all of it is zero already
    b.motionPending = false;
    btRigidBody& body = *b.body;
    if (!b.kinematic) {
        bool moved = false;
        if (b.setVelocity) body.setLinearVelocity(ToBt(*b.setVelocity)), moved = true;
        if (b.setAngularVelocity) body.setAngularVelocity(ToBt(*b.setAngularVelocity) * body.getAngularFactor()), moved = true;
        const Vec3 dv = b.velocityChange + b.impulse / b.mass;
        if (!IsZero(dv)) body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv)), moved = true;
        const Vec3 force = b.force + b.acceleration * b.mass;
        if (!IsZero(force)) body.applyCentralForce(ToBt(force)), moved = true;
        if (!IsZero(b.angularVelocityChange)) {
            body.setAngularVelocity(body.getAngularVelocity() + ToBt(b.angularVelocityChange) * body.getAngularFactor());
            moved = true;
        }
        if (!IsZero(b.angularImpulse)) body.applyTorqueImpulse(ToBt(b.angularImpulse)), moved = true;
        btVector3 torque = ToBt(b.torque);
        if (!IsZero(b.angularAcceleration))
            torque += body.getInvInertiaTensorWorld().inverse() * ToBt(b.angularAcceleration);
        if (!torque.fuzzyZero()) body.applyTorque(torque), moved = true;
        if (moved) body.activate(true);
    }
    b.setVelocity.reset();
    b.setAngularVelocity.reset();
    b.force = b.acceleration = b.impulse = b.velocityChange = Vec3(0);
    b.torque = b.angularAcceleration = b.angularImpulse = b.angularVelocityChange = Vec3(0);
}

void PhysicsScene::MarkBulletNeeds() {
    for (auto& j : joints_) {
        if (!j->owner) continue;
        CharacterJoint& cj = *j->owner;
        if (auto found = bodyOf_.find(&cj.object()); found != bodyOf_.end()) found->second->jointed = true;
        if (RigidBody* connected = cj.connectedBody.get()) connected->state_->jointed = true;
    }
}

void PhysicsScene::SyncBodyPose(BodyState& b) {
    btRigidBody& body = *b.body;
    Transform& t = b.object->transform();
    if (b.kinematic) {
        if (b.movePosition) t.SetPosition(*b.movePosition);
        if (b.moveRotation) t.SetRotation(*b.moveRotation);
        b.movePosition.reset();
        b.moveRotation.reset();
        // Bullet takes the kinematic body's velocity from the previous pose to
        // this one, so what it sweeps through gets pushed.
        const btTransform pose = ToBt(t.position(), t.rotation());
        body.setWorldTransform(BodyState::UnshiftedExactly(pose, b.com) ? pose : pose * Shift(b.com));
        b.writtenLocalPosition = t.localPosition();
        b.writtenLocalRotation = t.localRotation();
        return;
    }
    auto place = [&](const btTransform& objectPose) {
        const btTransform pose = objectPose * Shift(b.com);
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.activate(true);
    };
    if (t.localPosition() != b.writtenLocalPosition || t.localRotation() != b.writtenLocalRotation) {
        place(ToBt(t.position(), t.rotation()));  // the transform was written: a teleport
        b.writtenLocalPosition = t.localPosition();
        b.writtenLocalRotation = t.localRotation();
    }
    if (b.movePosition || b.moveRotation) {
        btTransform pose = b.ObjectPose();
        if (b.movePosition) pose.setOrigin(ToBt(*b.movePosition));
        if (b.moveRotation) pose.setRotation(ToBt(glm::normalize(*b.moveRotation)));
        place(pose);
        b.movePosition.reset();
        b.moveRotation.reset();
    }
    if (b.free) return;  // no collider: never in a collision report
    b.stepVelocity = body.getLinearVelocity();
    b.stepAngularVelocity = body.getAngularVelocity();
    b.stepCenter = body.getCenterOfMassPosition();
}

void PhysicsScene::WriteBack(BodyState& b, float dt, ParentFrameCache& cache) {
    btRigidBody& body = *b.body;
    btVector3 origin;
    btMatrix3x3 basis;
    b.ObjectOriginAndBasis(origin, basis);
    btQuaternion turn;
    basis.getRotation(turn);
    Transform& t = b.object->transform();
    if (const Transform* parent = t.parent()) {
        if (cache.parent != parent) {
            cache.frame = parent->FrameForChildren();
            cache.parent = parent;
        }
        t.SetPositionAndRotation(ToVec(origin), ToQuat(turn), cache.frame);
    } else {
        t.SetPositionAndRotation(ToVec(origin), ToQuat(turn));
    }
    if (t.childCount() > 0) cache.parent = nullptr;  // the frames under it moved
    b.writtenLocalPosition = t.localPosition();
    b.writtenLocalRotation = t.localRotation();

    const RigidBody& rb = *b.owner;
    if (rb.drag > 0) body.setLinearVelocity(body.getLinearVelocity() / (1 + rb.drag * dt));
    btVector3 w = body.getAngularVelocity();
    const btVector3 before = w;
    if (rb.angularDrag > 0) w /= 1 + rb.angularDrag * dt;
    if (rb.maxAngularVelocity <= 0) {
        w.setZero();
    } else if (w.length2() > rb.maxAngularVelocity * rb.maxAngularVelocity) {
        w *= rb.maxAngularVelocity / w.length();
    }
    if (w != before) body.setAngularVelocity(w);
}

}  // namespace engine::physics_detail
