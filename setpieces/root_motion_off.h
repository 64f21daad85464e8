// A state behaviour: root motion of the state's animator is off from the
// moment the state is entered and on again from the moment it is left.
#pragma once

#include "engine/anim/anim.h"

class RootMotionOff : public engine::anim::StateBehaviour {
public:
    void StateEntered(engine::anim::Animator& animator) override;
    void StateExited(engine::anim::Animator& animator) override;
};
