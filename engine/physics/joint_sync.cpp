// Character joints: a six-degree constraint with the three moves locked and
// the three turns limited (twist about the joint axis, two swings).
#include <algorithm>

#include "engine/physics/physics_scene.h"

namespace engine::physics_detail {

namespace {

// The joint frame in the body's local axes: x along the twist axis, y along
// the swing axis (made square to x), z = x × y.
btMatrix3x3 JointBasis(const CharacterJoint& j) {
    btVector3 x = ToBt(j.axis);
    if (x.length2() < 1e-12f) x.setValue(1, 0, 0);
    x.normalize();
    btVector3 y = ToBt(j.swingAxis);
    y -= x * x.dot(y);
    if (y.length2() < 1e-12f) {
        btVector3 unused;
        btPlaneSpace1(x, y, unused);
    }
    y.normalize();
    const btVector3 z = x.cross(y);
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

}  // namespace

void PhysicsScene::SyncJoint(JointState& j) {
    if (!j.owner) return;
    CharacterJoint& cj = *j.owner;
    auto found = bodyOf_.find(&cj.object());
    BodyState* self = found != bodyOf_.end() && found->second->owner ? found->second : nullptr;
    RigidBody* connectedBody = cj.connectedBody.get();
    BodyState* other = connectedBody ? connectedBody->state_ : nullptr;
    const std::uint64_t otherSerial = other ? other->serial : 0;

    // A connected body that was destroyed leaves the joint broken, never
    // pinned to the world in its place.
    if (j.framesKnown && otherSerial != j.builtConnectedSerial) {
        if (!connectedBody) {
            j.broken = true;
        } else {
            j.framesKnown = false;  // joined to another body: a new rest pose
            j.broken = false;
        }
    }
    std::array<float, 4> limits{cj.lowTwistLimit, cj.highTwistLimit, cj.swing1Limit, cj.swing2Limit};
    const bool want = !j.broken && cj.object().activeInHierarchy() && self && self->Usable() &&
                      (!connectedBody || (other && other->Usable())) &&
                      !(self->kinematic && (!other || other->kinematic));
    if (!want) {
        RemoveJointConstraint(j, true);
        j.self = j.connected = nullptr;
        return;
    }
    if (j.constraint && j.self == self && j.connected == other && j.builtComSelf == self->com &&
        (!other || j.builtComConnected == other->com) && j.builtLimits == limits)
        return;  // unchanged
    RemoveJointConstraint(j, true);

    if (!j.framesKnown) {
        // The rest pose: the joint frame where both bodies are now.
        const btTransform selfPose = self->ObjectPose();
        const Vec3 scale = cj.transform().lossyScale();
        j.frameInSelf = btTransform(JointBasis(cj), ToBt(cj.anchor * scale));
        const btTransform world = selfPose * j.frameInSelf;
        j.frameInConnected = other ? other->ObjectPose().inverse() * world : world;
        j.framesKnown = true;
        j.builtConnectedSerial = otherSerial;
    }

    float low = limits[0], high = limits[1];
    if (low > high) std::swap(low, high);
    low = std::clamp(low, -179.0f, 179.0f);
    high = std::clamp(high, -179.0f, 179.0f);
    // The middle turn of the x-y-z decomposition must stay inside ±90°.
    const float swing1 = std::clamp(limits[2], 0.0f, 89.0f);
    const float swing2 = std::clamp(limits[3], 0.0f, 179.0f);
    if (limits != std::array<float, 4>{low, high, swing1, swing2} && j.builtLimits != limits)
        Log::Error("CharacterJoint on '{}': limits must be -179 <= low <= high <= 179, swing1 in [0, 89], swing2 "
                   "in [0, 179] degrees; using {}, {}, {}, {}",
                   cj.name(), low, high, swing1, swing2);

    // Bullet's A is the connected body (or the world), B this body, so the
    // angles are this body's turn relative to the one it hangs on.
    const btTransform inSelf = Shift(-self->com) * j.frameInSelf;
    if (other) {
        const btTransform inOther = Shift(-other->com) * j.frameInConnected;
        j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*other->body, *self->body, inOther, inSelf);
    } else {
        j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(btTypedConstraint::getFixedBody(),
                                                                        *self->body, j.frameInConnected, inSelf);
    }
    j.constraint->setLinearLowerLimit(btVector3(0, 0, 0));
    j.constraint->setLinearUpperLimit(btVector3(0, 0, 0));
    j.constraint->setAngularLowerLimit(btVector3(low, -swing1, -swing2) * kDeg2Rad);
    j.constraint->setAngularUpperLimit(btVector3(high, swing1, swing2) * kDeg2Rad);
    world_->addConstraint(j.constraint.get(), true);  // the joined bodies do not collide
    j.inWorld = true;
    j.self = self;
    j.connected = other;
    j.builtComSelf = self->com;
    j.builtComConnected = other ? other->com : Vec3(0);
    j.builtLimits = limits;
}

}  // namespace engine::physics_detail
