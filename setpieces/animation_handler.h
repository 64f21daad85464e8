// Plays an animator state after a delay, from its first frame.
#pragma once

#include <string>

#include "engine/anim/anim.h"
#include "engine/core/core.h"

class AnimationHandler : public engine::Behaviour {
public:
    engine::Ref<engine::anim::Animator> animator;  // designer
    std::string animationName;                     // designer: the state to play
    float animationDelay = 0;                      // seconds before playing

    void FirstFrame() override;
    void playAnimation();
};
