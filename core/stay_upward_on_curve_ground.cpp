/*
 * Turns the root body toward the ground normal and feeds its height to the animator. PhysicsStep
 * picks one variant, which casts a ray down: a hit leads to AlignToGround and the blend update, a
 * miss to that variant's own handling of the air. Rotation and blend each close a share of their
 * gap per step. The final-camera event changes the airborne blend of the plain variant.
 */
#include "core/stay_upward_on_curve_ground.h"

#include "camera/final_camera_tweaker.h"
#include "core/game_manager.h"
#include "core/player_controller.h"

namespace rotation = engine::rotation;

namespace {
constexpr const char* kBlendParameter = "DistanceFromGroundBlendValue";
}

void StayUpwardOnCurveGround::Created() {
    instance = this;
    isInAirAnimationEnabled = true;
}

void StayUpwardOnCurveGround::Enabled() {
    FinalCameraTweaker::OnTriggeringFinalCamera.Add(this, &StayUpwardOnCurveGround::DisableInAirAnimation);
}

void StayUpwardOnCurveGround::Disabled() {
    FinalCameraTweaker::OnTriggeringFinalCamera.Remove(this, &StayUpwardOnCurveGround::DisableInAirAnimation);
}

void StayUpwardOnCurveGround::FirstFrame() {
    rb = GetComponent<engine::RigidBody>();
    animator = GetComponent<engine::anim::Animator>();
    // A zero limit keeps contacts from spinning the body, so its turning is left to the
    // MoveRotation calls below.
    if (rb) rb->SetMaxAngularVelocity(0);
}

void StayUpwardOnCurveGround::DisableInAirAnimation() { isInAirAnimationEnabled = false; }
void StayUpwardOnCurveGround::DisableStayUpwardsModifier() { SetEnabled(false); }
void StayUpwardOnCurveGround::EnableStayUpwardsModifier() { SetEnabled(true); }

void StayUpwardOnCurveGround::PhysicsStep() {
    using Vehicle = PlayerController::PlayerVehicleType;
    PlayerController* player = PlayerController::Instacne.get();
    GameManager* state = GameManager::Instance.get();
    bool ended = state && state->isGameEnd;
    // Without a rider the plain variant runs; without a game manager the level counts as still
    // going.
    Vehicle vehicle = player ? player->currentVehicleType : Vehicle::RollerSkate;
    if (vehicle == Vehicle::Bicycle && !ended)
        BicycleVariant();
    else if (vehicle == Vehicle::SkateBoard && !ended)
        SkateBoardVariant();
    else
        PlainVariant();
}

bool StayUpwardOnCurveGround::CastDown(float length, engine::RaycastHit& hit) const {
    return engine::PhysicsWorld::Current().Raycast(transform().position(), engine::vec3::down, length,
                                                   GroundLayerMask, &hit);
}

void StayUpwardOnCurveGround::AlignToGround(const engine::Vec3& normal, float t) {
    engine::Quat current = transform().rotation();
    // The shortest turn from the present up to the normal, applied in world space, so the heading
    // changes no more than the tilt requires. With t at 0.5 a gap of 20 degrees becomes 10, then
    // 5.
    engine::Quat target = rotation::FromTo(transform().up(), normal) * current;
    if (rb) rb->MoveRotation(rotation::Lerp(current, target, t));
}

void StayUpwardOnCurveGround::UpdateAnimatorBlendDistanceFromGround(float distance) {
    UpdateDistanceFromGroundBlendValue(distance, 0.2f);
}

void StayUpwardOnCurveGround::UpdateDistanceFromGroundBlendValue(float distance, float t) {
    if (!animator) return;
    // Maps the two heights to 0 and 1, so they must differ; v itself is not clamped. With heights
    // 0 and 1, a distance of 0.5 gives 0.5, and at t 0.2 a blend of 0 moves to 0.1.
    float v = (distance - MinDistanceFromGround) / (MaxDistanceFromGround - MinDistanceFromGround);
    float b = animator->GetFloat(kBlendParameter);
    animator->SetFloat(kBlendParameter, b + (v - b) * engine::Clamp01(t));
}

void StayUpwardOnCurveGround::BicycleVariant() {
    engine::RaycastHit hit;
    if (CastDown(raycastingLength, hit)) {
        AlignToGround(hit.normal, LerpDampTime);
        UpdateAnimatorBlendDistanceFromGround(hit.distance);
        return;
    }
    if (!rb) return;
    // The quaternion's x and z are used as degrees on purpose: a target within
    // about a degree of upright, heading straight ahead.
    engine::Quat current = transform().rotation();
    engine::Quat q = rb->rotation();
    engine::Quat target = rotation::Euler(q.x, 0, q.z);
    rb->MoveRotation(rotation::Lerp(current, target, LerpDampTime * 0.5f));
}

void StayUpwardOnCurveGround::SkateBoardVariant() {
    engine::RaycastHit hit;
    if (CastDown(raycastLength, hit)) {
        AlignToGround(hit.normal, LerpDampTime);
        distanceFromground += (hit.distance - distanceFromground) * 0.2f;
        UpdateAnimatorBlendDistanceFromGround(distanceFromground);
        elapsedTimeSinceLastRaycastHit = 0;
        return;
    }
    // Starting from 10, the smoothed height comes down gradually after landing: over ground at
    // distance 0 it reads 8, then 6.4.
    distanceFromground = 10;
    UpdateDistanceFromGroundBlendValue(8.5f, 0.1f);
    elapsedTimeSinceLastRaycastHit += engine::Time::FixedStep();
    // A short loss of ground leaves the rotation untouched; past a quarter second the rider levels
    // at a fifth of the ground rate, 0.1 per step by default.
    if (elapsedTimeSinceLastRaycastHit > 0.25f && rb) {
        engine::Quat current = transform().rotation();
        engine::Quat target = rotation::Euler(0, 0, rb->rotation().z);
        rb->MoveRotation(rotation::Lerp(current, target, LerpDampTime / 5));
    }
}

void StayUpwardOnCurveGround::PlainVariant() {
    engine::RaycastHit hit;
    if (CastDown(raycastLength, hit)) {
        AlignToGround(hit.normal, LerpDampTime);
        UpdateAnimatorBlendDistanceFromGround(hit.distance);
        return;
    }
    // Once the final camera has triggered, a miss blends toward a height of 0.5 instead of about
    // 6.67.
    if (isInAirAnimationEnabled)
        UpdateDistanceFromGroundBlendValue(20.0f / 3.0f, 0.1f);
    else
        UpdateAnimatorBlendDistanceFromGround(0.5f);
}
