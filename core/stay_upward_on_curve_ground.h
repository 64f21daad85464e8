// Keeps the rider upright on curved, banked ground: every physics step a ray
// straight down finds the ground, and the root body turns so that its up
// follows the ground normal. It also drives the animation float
// "DistanceFromGroundBlendValue" from the height above the ground, so the
// rider blends into an in-air pose when the ground is lost. Each vehicle has
// its variant; after the level ends every vehicle uses the plain one.
#pragma once

#include <cstdint>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"

class StayUpwardOnCurveGround : public engine::Behaviour {
public:
    static inline engine::Ref<StayUpwardOnCurveGround> instance;

    float LerpDampTime = 0.5f;          // share of the rotation gap closed per step
    std::uint32_t GroundLayerMask = 0;  // designer: layers the rays hit
    float raycastLength = 100;          // world units: skateboard and plain variants
    engine::Ref<engine::RigidBody> rb;
    engine::Ref<engine::anim::Animator> animator;
    bool isInAirAnimationEnabled = true;
    float elapsedTimeSinceLastRaycastHit = 0;  // seconds, skateboard variant
    float distanceFromground = 0;              // world units, skateboard variant (smoothed)
    float MinDistanceFromGround = 0;           // designer: height of blend value 0, world units
    float MaxDistanceFromGround = 1;           // designer: height of blend value 1, world units
    float raycastingLength = 5;                // world units: bicycle variant

    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void FirstFrame() override;
    void PhysicsStep() override;

    void DisableInAirAnimation();
    void DisableStayUpwardsModifier();
    void EnableStayUpwardsModifier();

    // Turns toward the ground normal by the share t of the gap.
    void AlignToGround(const engine::Vec3& normal, float t);
    void UpdateAnimatorBlendDistanceFromGround(float distance);
    void UpdateDistanceFromGroundBlendValue(float distance, float t);

private:
    bool CastDown(float length, engine::RaycastHit& hit) const;
    void BicycleVariant();
    void SkateBoardVariant();
    void PlainVariant();
};
