// A boost pad: multiplies the rider's velocity at once, announces the boost
// for the camera's speed lines, and after a while brakes the rider with
// extra drag for a few seconds. Works once per level.
#pragma once

#include "engine/core/core.h"
#include "engine/physics/physics.h"

class SpeedIncreaser : public engine::Behaviour {
public:
    // Shared by all boost pads and kept across level scenes.
    static inline engine::Event OnSpeedIncrease;
    static inline engine::Event OnSpeedReset;

    bool isAlreadyTriggered = false;
    float speed = 1;            // designer: factor on the rider's velocity
    float drag = 0;             // designer: linear drag after the boost
    float dragDuration = 0;     // designer, seconds
    float effectDuration = 2;   // seconds from the boost to the reset and the drag
    bool isAlwaysEnabled = false;           // designer: ignores the remote switch
    bool doNotPlaySpeedFxParticles = false;  // designer: raises neither event

    void Created() override;
    void TriggerEntered(engine::Collider& other) override;

private:
    engine::Sequence Boost(engine::Ref<engine::RigidBody> body);
};
