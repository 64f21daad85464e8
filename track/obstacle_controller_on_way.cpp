/*
 * Holds an obstacle still until the ragdoll hits it, then reports an ordinary crash and shows the
 * death camera.
 */
#include "track/obstacle_controller_on_way.h"

#include "camera/camera_manager.h"
#include "core/player_controller.h"

void ObstacleControllerOnWay::FirstFrame() {
    rb = GetComponent<engine::RigidBody>();
    if (rb) rb->SetKinematic(true);
}

void ObstacleControllerOnWay::Collided(const engine::Collision& collision) {
    if (!collision.object || !collision.object->CompareTag("Ragdoll")) return;
    if (PlayerController* player = PlayerController::Instacne.get()) player->OnPlayerTouchObstacle(false, false);
    if (CameraManager* cameras = CameraManager::instance.get()) cameras->SwitchToDeathCamera();
    // Frees the body held kinematic since the first frame; without isPhysicsEnabled the obstacle
    // stays fixed.
    if (isPhysicsEnabled && rb) rb->SetKinematic(false);
}
