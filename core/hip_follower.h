// A free-standing point that follows the hip bone every physics step, for
// the camera's aim and the set pieces that track the rider.
#pragma once

#include "engine/core/core.h"

class HipFollower : public engine::Behaviour {
public:
    static inline engine::Ref<HipFollower> instance;

    engine::Ref<engine::Transform> target;  // the hip bone, found at the first frame
    engine::Vec3 offset{0, 0, 0};           // the player's cameraOffset, world units

    void Created() override;
    void Enabled() override;
    void FirstFrame() override;
    void PhysicsStep() override;
};
