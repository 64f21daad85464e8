// Switches a character's bone stimulation on a little after its first frame.
#pragma once

#include "engine/anim/anim.h"
#include "engine/core/core.h"

class SecondaryMotionActivator : public engine::Behaviour {
public:
    engine::Ref<engine::anim::BoneStimulation> secondaryMotion;  // designer
    float activationDelay = 0.5f;                                // seconds

    void FirstFrame() override;
    void EnableSecondaryMotion();
};
