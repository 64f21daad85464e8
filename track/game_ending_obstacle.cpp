/*
 * Passes the first rider or ragdoll contact on to the player as the finishing crash, switches the
 * camera and lets the obstacle's body move.
 */
#include "track/game_ending_obstacle.h"

#include "camera/camera_manager.h"
#include "core/player_controller.h"

// The flag is static and outlives a level, so creating the next level's obstacles must clear it.
void GameEndingObstacle::Created() { isAlreadyTriggered = false; }

void GameEndingObstacle::FirstFrame() { rb = GetComponent<engine::RigidBody>(); }

void GameEndingObstacle::TriggerEntered(engine::Collider& other) {
    if (isAlreadyTriggered) return;
    if (!other.object().CompareTag("Ragdoll") && !other.object().CompareTag("Player")) return;
    if (PlayerController* player = PlayerController::Instacne.get()) player->OnPlayerTouchObstacle(true, false);
    if (CameraManager* cameras = CameraManager::instance.get()) cameras->SwitchToSpecificCamera(3);
    isAlreadyTriggered = true;
    if (rb) rb->SetKinematic(false);
}
