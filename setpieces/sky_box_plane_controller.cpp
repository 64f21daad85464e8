/*
 * Each frame places the sky plane, then scales it from the camera's field of view. Until the
 * final-camera event its z follows the camera; the event sets a flag that stays set, and from then
 * on the plane eases towards its final x and rotation.
 */
#include "setpieces/sky_box_plane_controller.h"

#include <cmath>

#include "camera/final_camera_tweaker.h"

using engine::Vec3;

void SkyBoxPlaneController::Enabled() {
    FinalCameraTweaker::OnTriggeringFinalCamera.Add(this, &SkyBoxPlaneController::EnableSkyBoxMovementTweak);
}

void SkyBoxPlaneController::Disabled() {
    FinalCameraTweaker::OnTriggeringFinalCamera.Remove(this, &SkyBoxPlaneController::EnableSkyBoxMovementTweak);
}

void SkyBoxPlaneController::FirstFrame() { mainCamera = engine::Camera::main; }

void SkyBoxPlaneController::EnableSkyBoxMovementTweak() { isSkyBoxTweakEnabled = true; }

void SkyBoxPlaneController::Frame() {
    if (!mainCamera) return;
    float dt = engine::Time::FrameTime();
    Vec3 position = transform().position();
    if (!isSkyBoxTweakEnabled) {
        const engine::Transform& cam = mainCamera->transform();
        transform().SetPosition({position.x, position.y, cam.position().z + cam.forward().z * offset});
    } else {
        // Clamped so that a long frame cannot overshoot: at speed 10, 0.1 s or more gives k = 1.
        float k = engine::Clamp01(dt * moveSpeed);
        transform().SetPosition(position + (Vec3(finalSkyboxPosition.x, position.y, position.z) - position) * k);
        engine::Quat goal = engine::rotation::Euler(finalSkyboxRotation);
        transform().SetLocalRotation(glm::slerp(transform().rotation(), goal, engine::Clamp01(dt * rotateSpeed)));
    }
    // Half the view's extent at that distance: 90 degrees and offset 10 give 10 * scaleFactor.
    float s = std::tan(mainCamera->fieldOfView * 0.5f * engine::kPi / 180.0f) * offset * scaleFactor;
    transform().SetLocalScale({s, s, s});
}
