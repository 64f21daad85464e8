/*
 * Answers a bone's contact with an object tagged Ground with a shake, an impact sound, a pain
 * sound about half the time and a fall report, each skipped when its receiver is absent.
 */
#include "core/ragdoll_body_part_controller.h"

#include "audio/sfx_manager.h"
#include "camera/camera_manager.h"
#include "core/player_controller.h"

void RagdollBodyPartController::Collided(const engine::Collision& collision) {
    if (!collision.object || !collision.object->CompareTag("Ground")) return;
    if (CameraManager* cameras = CameraManager::instance.get()) cameras->ShakeVirtualCamera();
    SFXManager* sfx = SFXManager::Instance.get();
    if (sfx) sfx->PlayBodyImpactSFX();
    // A gameplay draw: made on the world's generator whether or not sound plays.
    bool pain = engine::Random::Value() < 0.5f;
    if (pain && sfx) sfx->PlayPainSFX();
    // Both flags are false: neither the finish obstacle nor a dead zone caused this fall.
    if (PlayerController* player = PlayerController::Instacne.get())
        player->OnPlayerTouchObstacle(false, false);
}
