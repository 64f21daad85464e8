/*
 * Waits briefly after the ragdoll enters, then moves its hip to the cube's height and starts the
 * dance and win.
 */
#include "track/multiplier_cube.h"

#include "core/player_controller.h"

void MultiplierCube::TriggerEntered(engine::Collider& other) {
    if (isTriggered || !other.object().CompareTag("Ragdoll")) return;
    // Set before the delay, so other body parts entering meanwhile schedule no second dance.
    isTriggered = true;
    CallAfter(0.1f, &MultiplierCube::Dance);
}

void MultiplierCube::Dance() {
    PlayerController* player = PlayerController::Instacne.get();
    if (!player) return;
    if (engine::RigidBody* hip = player->HipRigidBody.get()) {
        engine::Vec3 p = hip->position();
        hip->transform().SetPosition(engine::Vec3(p.x, transform().position().y + 0.15f, p.z));  // a teleport
    }
    player->DanceAndAnnounceLevelWin();
}
