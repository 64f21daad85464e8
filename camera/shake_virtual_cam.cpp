/*
 * Fires camera impulses of a given strength, alone or with a framing offset and an animator state,
 * and separately overrides a camera's final height.
 */
#include "camera/shake_virtual_cam.h"

void ShakeVirtualCam::Created() {
    instance = this;
    virtualCamera = GetComponent<engine::VirtualCamera>();
}

// The duration is the impulse's own: the parameter is kept for scene bindings.
void ShakeVirtualCam::ShakeCamera(float shakeStrength, float /*shakeDuration*/) {
    if (impulseSource) impulseSource->GenerateImpulse(shakeStrength);
}

void ShakeVirtualCam::ShakeCamera(float shakeStrength) {
    if (virtualCamera) {
        // The offsets add to the current framing: two calls raise the camera by 1 and pull it back
        // by 2.
        virtualCamera->body().followOffset += engine::Vec3(0, 0.5f, -1);
        virtualCamera->aim().trackedObjectOffset += engine::Vec3(0, 0.5f, 0);
    }
    if (impulseSource) impulseSource->GenerateImpulse(shakeStrength);
    if (animator) animator->Play("ShakeCamFOV");
}

void ShakeVirtualCam::ShakeVirtualCamera(float shakeStrength) {
    if (isAnimationEnabled && animator) animator->Play("ShakeCamFOV2");
    if (impulseSource) {
        // StopShakingVirtualCamera leaves the source disabled, so it is enabled again before the
        // impulse.
        impulseSource->SetEnabled(true);
        impulseSource->GenerateImpulse(shakeStrength);
    }
}

void ShakeVirtualCam::StopShakingVirtualCamera() {
    if (impulseSource) impulseSource->SetEnabled(false);
}

void CustomLockCameraY::PostStage(engine::VirtualCamera&, engine::CameraStage stage, engine::CameraState& state,
                                  float) {
    // Earlier stages still work with the unpinned height; x and z pass through unchanged.
    if (stage == engine::CameraStage::Finalize) state.position.y = m_YPosition;
}
