#include "core/ragdoll_body_part_controller.h"

#include "camera/camera_manager.h"
#include "core/player_controller.h"

void RagdollBodyPartController::Collided(const engine::Collision& collision) {
    if (!collision.object || !collision.object->CompareTag("Ground")) return;
    if (CameraManager* cameras = CameraManager::instance.get()) cameras->ShakeVirtualCamera();
    // The sound manager plays the body impact here; the pain sound on half of the hits.
    bool pain = engine::Random::Value() < 0.5f;
    (void)pain;
    if (PlayerController* player = PlayerController::Instacne.get())
        player->OnPlayerTouchObstacle(false, false);
}
