// Bodies outside Bullet's world: one fixed step of a body that has no
// collider and no joint (the glass splinters of a broken pane), done here so
// that Bullet spends no island or solver work on it. (It keeps its place in
// Bullet's broadphase: see DynamicsWorld.)
//
// The step is Bullet's own for a body alone in its island, in Bullet's
// order and through the same btRigidBody calls, so such a body moves exactly
// as it would inside the world (the same semi-implicit Euler, gravity,
// damping, gyroscopic term and sleeping) and can enter or leave the world
// between two steps without a jump.
#include "engine/physics/physics_scene.h"

namespace engine::physics_detail {

// Before Bullet's step: what Bullet does before it finds contacts (the
// broadphase then reads the predicted pose for the body's bounds).
void PhysicsScene::FreeStepBegin(BodyState& b, float dt) {
    btRigidBody& body = *b.body;
    const bool dynamic = !body.isStaticOrKinematicObject();

    // stepSimulation: kinematic velocities from the last pose, then gravity.
    if (body.getActivationState() != ISLAND_SLEEPING && body.isKinematicObject()) body.saveKinematicState(dt);
    if (body.isActive()) body.applyGravity();

    // predictUnconstraintMotion
    if (dynamic) {
        body.applyDamping(dt);
        body.predictIntegratedTransform(dt, body.getInterpolationWorldTransform());
    }
}

// After Bullet's step: the rest of it.
void PhysicsScene::FreeStepEnd(BodyState& b, float dt) {
    btRigidBody& body = *b.body;
    const bool dynamic = !body.isStaticOrKinematicObject();

    // Islands: alone in its island, a dynamic body that wants to sleep falls asleep.
    if (dynamic && body.getActivationState() != ACTIVE_TAG && body.getActivationState() != DISABLE_DEACTIVATION)
        body.setActivationState(ISLAND_SLEEPING);

    // The solver, for a body without constraints: the step's forces and the
    // gyroscopic term become velocity (btSequentialImpulseConstraintSolver's
    // initSolverBody, convertBodies and writeBackBodies).
    if (dynamic && body.isActive()) {
        const btContactSolverInfo& info = world_->getSolverInfo();
        btVector3 linear = body.getLinearVelocity();
        btVector3 angular = body.getAngularVelocity();
        const btVector3 forceImpulse = body.getTotalForce() * body.getInvMass() * dt;
        btVector3 torqueImpulse = body.getTotalTorque() * body.getInvInertiaTensorWorld() * dt;
        if (body.getInvMass() != 0) {
            if (body.getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT)
                torqueImpulse -= body.computeGyroscopicForceExplicit(info.m_maxGyroscopicForce) *
                                 body.getInvInertiaTensorWorld() * dt;
            if (body.getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD)
                torqueImpulse += body.computeGyroscopicImpulseImplicit_World(dt);
            if (body.getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
                torqueImpulse += body.computeGyroscopicImpulseImplicit_Body(dt);
        }
        linear += btVector3(0, 0, 0);  // the solver's (empty) velocity change, as Bullet adds it
        angular += btVector3(0, 0, 0);
        body.setLinearVelocity(linear + forceImpulse);
        body.setAngularVelocity(angular + torqueImpulse);
    }

    // integrateTransforms (no sweep: a body without shapes has no motion threshold)
    body.setHitFraction(1);
    if (dynamic && body.isActive()) {
        btTransform predicted;
        body.predictIntegratedTransform(dt, predicted);
        body.proceedToTransform(predicted);
    }

    // updateActivationState
    body.updateDeactivation(dt);
    if (body.wantsSleeping()) {
        if (body.isStaticOrKinematicObject()) {
            body.setActivationState(ISLAND_SLEEPING);
        } else {
            if (body.getActivationState() == ACTIVE_TAG) body.setActivationState(WANTS_DEACTIVATION);
            if (body.getActivationState() == ISLAND_SLEEPING) {
                body.setAngularVelocity(btVector3(0, 0, 0));
                body.setLinearVelocity(btVector3(0, 0, 0));
            }
        }
    } else if (body.getActivationState() != DISABLE_DEACTIVATION) {
        body.setActivationState(ACTIVE_TAG);
    }

    body.clearForces();
}

}  // namespace engine::physics_detail
