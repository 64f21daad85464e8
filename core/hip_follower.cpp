/*
 * Leaves its parent, then takes the hip's position plus an offset every physics step.
 */
#include "core/hip_follower.h"

#include "core/player_controller.h"

void HipFollower::Created() { instance = this; }

void HipFollower::Enabled() { transform().SetParent(nullptr, true); }

void HipFollower::FirstFrame() {
    PlayerController* player = PlayerController::Instacne.get();
    if (!player) return;
    if (player->HipRigidBody) target = &player->HipRigidBody->transform();
    offset = player->cameraOffset;
}

void HipFollower::PhysicsStep() {
    // With no player or hip body, target stays empty and the point rests.
    if (target) transform().SetPosition(target->position() + offset);
}
