/*
 * Swaps the character's pose between two owners: the animator with its secondary motions, or the
 * physics engine moving the bone bodies. Each kind of fall switches the animation off before it
 * releases the bones, and Disable hands them back. Masses pass through rbMass: Enable appends
 * them, and ResetRigidbodiesMass writes them back and empties the list, so it must run between two
 * calls of Enable.
 */
#include "core/ragdoll_controller.h"

using engine::ForceMode;

void RagdollController::FirstFrame() {
    animator = GetComponent<engine::anim::Animator>();
    secondaryMotions.clear();
    for (auto* s : object().GetComponentsInChildren<engine::anim::BoneStimulation>()) secondaryMotions.emplace_back(s);
    // Comes last, because Disable works on the animator and motions just found.
    Disable();
}

void RagdollController::Enable() {
    if (animator) animator->SetEnabled(false);
    for (auto& s : secondaryMotions)
        if (s) s->SetEnabled(false);
    for (auto& ref : boneRigidbodies) {
        engine::RigidBody* bone = ref.get();
        // The kick's draw is made for every bone, so seeded runs repeat whatever
        // the rig; an empty slot keeps its place in the saved masses, so every
        // later bone gets its own mass back at the respawn.
        if (!bone) {
            rbMass.push_back(0);
            engine::Random::Range(200, 400);
            continue;
        }
        bone->SetKinematic(false);
        // Saved before the division: a 3 kg bone is stored as 3 and falls with 2.
        rbMass.push_back(bone->mass);
        bone->SetMass(bone->mass / 1.5f);
        int k = engine::Random::Range(200, 400);
        // The kick scales with the bone's own velocity, so a bone at rest gets none.
        bone->AddRelativeForce(bone->velocity() * static_cast<float>(k), ForceMode::Impulse);
        bone->SetUseGravity(true);
    }
}

void RagdollController::EnableRagdollInDeadZone() {
    if (animator) animator->SetEnabled(false);
    for (auto& s : secondaryMotions)
        if (s) s->SetEnabled(false);
    for (auto& bone : boneRigidbodies) {
        if (!bone) continue;
        bone->SetKinematic(false);
        bone->SetUseGravity(true);
    }
}

void RagdollController::EnableEndLevelRagdoll() {
    for (auto& s : secondaryMotions) {
        if (!s) continue;
        s->overallAmount = 0;
        s->movementMusclesAmount = 0;
        s->SetEnabled(false);
    }
    if (animator) animator->SetEnabled(false);
    // Drawn once, so the bones lighten by one shared factor; their old masses are not saved here.
    float d = engine::Random::Range(2.0f, 2.5f);
    for (auto& bone : boneRigidbodies) {
        if (!bone) continue;
        bone->SetKinematic(false);
        bone->SetMass(bone->mass / d);
        bone->AddRelativeForce(bone->velocity() * 1000.0f, ForceMode::Impulse);
        bone->SetUseGravity(true);
    }
}

// Stops the bones in their current pose; the animator and motions stay switched off here.
void RagdollController::DisableEndLevelRagdoll() {
    for (auto& s : secondaryMotions)
        if (s) s->overallAmount = 0.0001f;
    for (auto& bone : boneRigidbodies)
        if (bone) bone->SetKinematic(true);
}

void RagdollController::Disable() {
    if (animator) animator->SetEnabled(true);
    for (auto& s : secondaryMotions)
        if (s) s->SetEnabled(true);
    for (auto& bone : boneRigidbodies) {
        if (!bone) continue;
        bone->SetKinematic(true);
        bone->SetUseGravity(false);
    }
}

void RagdollController::ResetRigidbodiesMass() {
    for (std::size_t i = 0; i < boneRigidbodies.size(); ++i) {
        engine::RigidBody* bone = boneRigidbodies[i].get();
        if (!bone) continue;
        // Without a saved mass, as after a dead-zone fall alone, the bone keeps the one it has.
        if (i < rbMass.size()) bone->SetMass(rbMass[i]);
        bone->SetUseGravity(true);
    }
    rbMass.clear();
}
