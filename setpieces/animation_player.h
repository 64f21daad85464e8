// Plays an animator state at its first frame.
#pragma once

#include <string>

#include "engine/anim/anim.h"
#include "engine/core/core.h"

class AnimationPlayer : public engine::Behaviour {
public:
    engine::Ref<engine::anim::Animator> animator;  // designer
    std::string animationName;                     // designer: the state to play

    void FirstFrame() override;
};
