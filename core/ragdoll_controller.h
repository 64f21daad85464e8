// Switches the character's bone bodies between animated (kinematic, following
// the animation) and physical (a ragdoll), in three flavours for the three
// ways of falling: on the course, into a dead zone, at the finish. Freezes
// the ragdoll for the winning dance and restores the bones' masses after a
// respawn.
#pragma once

#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"

class RagdollController : public engine::Behaviour {
public:
    engine::Ref<engine::anim::Animator> animator;                  // found at the first frame
    std::vector<engine::Ref<engine::RigidBody>> boneRigidbodies;  // designer, fixed order
    std::vector<engine::Ref<engine::anim::BoneStimulation>> secondaryMotions;   // found at the first frame
    std::vector<float> rbMass;  // masses saved by the last Enable, in bone order, kg

    void FirstFrame() override;

    void Enable();
    void EnableRagdollInDeadZone();
    void EnableEndLevelRagdoll();
    void DisableEndLevelRagdoll();
    void Disable();
    void ResetRigidbodiesMass();
};
