// The body component. Settings are fields the scene reads each step; moves,
// velocities and forces wait in the body's state until the next step, except
// that a velocity set on a simulated dynamic body reads back at once.
#include "engine/physics/physics_scene.h"

namespace engine {

using physics_detail::ToBt;
using physics_detail::ToQuat;
using physics_detail::ToVec;

// The scene owns the state and hands back a reference to it, so the address kept here holds until
// BodyGone gives it up. scene_ has to be initialised before state_, which is fetched through it.
RigidBody::RigidBody() : scene_(&PhysicsWorld::Current().scene()), state_(&scene_->AddBody(*this)) {}

RigidBody::~RigidBody() {
    if (scene_) scene_->BodyGone(*state_);
}

void RigidBody::FreezeRotation(bool x, bool y, bool z) {
    freezeRotationX = x;
    freezeRotationY = y;
    freezeRotationZ = z;
}

// The stored centre is in world units with scale applied, so it is divided by the scale per axis:
// 1 at scale 2 reads as 0.5. An axis with zero scale gives 0 instead of a division by zero.
Vec3 RigidBody::centerOfMass() const {
    if (state_->fixedCom) return *state_->fixedCom;
    const Vec3 s = transform().lossyScale();
    const Vec3 c = state_->com;
    return Vec3(s.x != 0 ? c.x / s.x : 0, s.y != 0 ? c.y / s.y : 0, s.z != 0 ? c.z / s.z : 0);
}

void RigidBody::SetCenterOfMass(const Vec3& local) {
    state_->fixedCom = local;
    // com stays as it is here, so position() goes on using the old centre while centerOfMass()
    // already returns the new one.
    state_->compoundDirty = true;
}

void RigidBody::ResetCenterOfMass() {
    state_->fixedCom.reset();
    state_->compoundDirty = true;
}

// The Bullet body is dynamic right now (not waiting for a kinematic switch).
static bool SimulatedDynamic(const physics_detail::BodyState& s) { return s.body && !s.kinematic && s.mass > 0; }

Vec3 RigidBody::velocity() const {
    if (isKinematic) return Vec3(0);
    // A waiting velocity comes before Bullet's, so a caller reads back what it set even while the
    // body is not yet dynamic.
    if (state_->setVelocity) return *state_->setVelocity;
    return SimulatedDynamic(*state_) ? ToVec(state_->body->getLinearVelocity()) : Vec3(0);
}

void RigidBody::SetVelocity(const Vec3& v) {
    if (isKinematic) return;
    // isKinematic is the setting asked for, while the state's flag is what Bullet was last given.
    // Just after isKinematic is cleared the two differ, and the velocity has to wait for the
    // switch.
    if (SimulatedDynamic(*state_)) {
        state_->body->setLinearVelocity(ToBt(v));
        state_->body->activate(true);
    } else {
        state_->setVelocity = v;
        state_->motionPending = true;
    }
}

Vec3 RigidBody::angularVelocity() const {
    if (isKinematic) return Vec3(0);
    if (state_->setAngularVelocity) return *state_->setAngularVelocity;
    return SimulatedDynamic(*state_) ? ToVec(state_->body->getAngularVelocity()) : Vec3(0);
}

void RigidBody::SetAngularVelocity(const Vec3& w) {
    if (isKinematic) return;
    if (SimulatedDynamic(*state_)) {
        // The factor scales each axis, so a locked one takes no spin: (2, 3, 4) with factor (1, 0,
        // 1) becomes (2, 0, 4).
        state_->body->setAngularVelocity(ToBt(w) * state_->body->getAngularFactor());
        state_->body->activate(true);
    } else {
        state_->setAngularVelocity = w;
        state_->motionPending = true;
    }
}

// Calls add up until the step, one sum per mode because the units differ: two Force calls of 10 N
// leave 20 N. velocity() does not show them while they wait.
void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    if (isKinematic) return;  // nothing pushes a kinematic body
    state_->motionPending = true;
    switch (mode) {
        case ForceMode::Force: state_->force += force; break;
        case ForceMode::Acceleration: state_->acceleration += force; break;
        case ForceMode::Impulse: state_->impulse += force; break;
        case ForceMode::VelocityChange: state_->velocityChange += force; break;
    }
}

// The force is turned into world space now, so a later turn of the body does not redirect it.
void RigidBody::AddRelativeForce(const Vec3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (isKinematic) return;
    state_->motionPending = true;
    switch (mode) {
        case ForceMode::Force: state_->torque += torque; break;
        case ForceMode::Acceleration: state_->angularAcceleration += torque; break;
        case ForceMode::Impulse: state_->angularImpulse += torque; break;
        case ForceMode::VelocityChange: state_->angularVelocityChange += torque; break;
    }
}

void RigidBody::MovePosition(const Vec3& p) { state_->movePosition = p; }
void RigidBody::MoveRotation(const Quat& q) { state_->moveRotation = glm::normalize(q); }

Vec3 RigidBody::position() const {
    if (!state_->body || !state_->Simulated()) return transform().position();
    // Bullet's origin is the centre of mass, so ObjectPose shifts back by com: an unturned body at
    // height 5 with com.y 1 gives 4.
    return ToVec(state_->ObjectPose().getOrigin());
}

Quat RigidBody::rotation() const {
    if (!state_->body || !state_->Simulated()) return transform().rotation();
    return ToQuat(state_->ObjectPose().getRotation());
}

void RigidBody::WakeUp() {
    if (state_->body && !state_->kinematic) state_->body->activate(true);
}

bool RigidBody::IsSleeping() const {
    // A body still waiting to be deactivated counts as awake, and so does one without a Bullet
    // body.
    return state_->body && state_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
