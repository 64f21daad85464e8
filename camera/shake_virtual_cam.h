// On one virtual camera: shakes that combine an impulse with a change of
// framing and an animator state of the camera ("ShakeCamFOV", "ShakeCamFOV2").
#pragma once

#include "engine/anim/anim.h"
#include "engine/camera/camera.h"
#include "engine/core/core.h"

class ShakeVirtualCam : public engine::Behaviour {
public:
    static inline engine::Ref<ShakeVirtualCam> instance;

    engine::Ref<engine::ImpulseSource> impulseSource;  // designer
    engine::Ref<engine::VirtualCamera> virtualCamera;  // on the same object
    engine::Ref<engine::anim::Animator> animator;      // designer
    bool isAnimationEnabled = true;

    void Created() override;

    void ShakeCamera(float shakeStrength, float shakeDuration);
    void ShakeCamera(float shakeStrength);
    void ShakeVirtualCamera(float shakeStrength);
    void StopShakingVirtualCamera();
};

// Pins a virtual camera's height to one world y after its last stage.
class CustomLockCameraY : public engine::CameraExtension {
public:
    float m_YPosition = 10;  // world units

    void PostStage(engine::VirtualCamera& camera, engine::CameraStage stage, engine::CameraState& state,
                   float dt) override;
};
