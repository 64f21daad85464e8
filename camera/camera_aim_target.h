// An aim point for a virtual camera: it travels with the rider's hip at the
// height of the ground below, kept within a band around the hip, and falls
// back toward the hip when the ground is lost for a while.
#pragma once

#include <cstdint>

#include "engine/core/core.h"

class CameraAimTarget : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;  // the hip follower, found at the first frame
    float hipOffset = 0;                    // designer: z offset from the hip follower, world units
    float groundOffset = 0;                 // designer: height above the ground hit, world units
    float upperOffsetLimit = 1;             // world units above the hip follower
    float raycastlength = 100;              // world units
    float groundlookIgnoreTime = 1;         // seconds without ground before falling back
    float groundlookLerpTime = 1;           // share of the fall-back gap per physics step
    float lookUpLerpTime = 1;               // share of the gap to the ground height per physics step
    float elapsedTime = 0;                  // seconds since the ray last hit
    std::uint32_t layerMask = 0;            // designer: ground layers
    float hitpoint = 0;                     // current aim height, world y

    void FirstFrame() override;
    void PhysicsStep() override;
};
