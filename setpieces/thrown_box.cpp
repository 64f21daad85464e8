/*
 * Deactivates the box once it is too far behind the rider's hip or more than 40 below it, and
 * turns a hit by a ragdoll part into a crash.
 */
#include "setpieces/thrown_box.h"

#include "camera/camera_manager.h"
#include "core/hip_follower.h"
#include "core/player_controller.h"

void ThrownBox::Frame() {
    HipFollower* hip = HipFollower::instance.get();
    if (!hip) return;
    engine::Vec3 h = hip->transform().position(), at = transform().position();
    if (at.z < h.z - putAwayBehind || at.y < h.y - 40) object().SetActive(false);
}

void ThrownBox::Collided(const engine::Collision& collision) {
    if (!collision.object || !collision.object->CompareTag("Ragdoll")) return;
    PlayerController* player = PlayerController::Instacne.get();
    // Once the rider is off the vehicle, further hits by the tumbling body do nothing.
    if (!player || !player->isOnVehicle) return;
    player->OnPlayerTouchObstacle(false, false);
    // A hit during the grace after a respawn leaves the rider riding.
    if (!player->isOnVehicle)
        if (CameraManager* cameras = CameraManager::instance.get()) cameras->SwitchToDeathCamera();
}
