/*
 * Handles the first ragdoll contact with the trigger: confetti, then the camera switch, then the
 * shared event.
 */
#include "camera/final_camera_tweaker.h"

#include "camera/camera_manager.h"

void FinalCameraTweaker::TriggerEntered(engine::Collider& other) {
    if (isTriggered || !other.object().CompareTag("Ragdoll")) return;
    // Set at once, because the rider's other bones carry the same tag and enter after the first.
    isTriggered = true;
    if (finishLevelConfetti) finishLevelConfetti->Play();
    if (CameraManager* manager = CameraManager::instance.get()) {
        if (manager->virtualCameras.size() > 2 && manager->virtualCameras[2]) {
            manager->activeVirtualCamera = manager->virtualCameras[2];
            engine::VirtualCamera& approach = *manager->virtualCameras[2];
            approach.SetPriority(approach.priority() + 5);
        }
    }
    OnTriggeringFinalCamera.Raise();
}
