// Tunes a character's spring-bone chain from the remote settings when it is
// created, or switches the chain off when the remote settings forbid it.
#pragma once

#include "engine/anim/anim.h"
#include "engine/core/core.h"

class CharacterBrShakeController : public engine::Behaviour {
public:
    bool is_br_shake_allowed = false;
    float cindy_br_damping = 0;
    float cindy_br_elasticity = 0.086f;
    float cindy_br_stiffness = 0.942f;
    float cindy_br_blendweight = 1;
    float cindy_br_radius = 0.1f;  // world units
    engine::Ref<engine::anim::SpringBone> springBones;  // designer

    void Created() override;
};
