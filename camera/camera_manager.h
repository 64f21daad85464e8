// The level's camera director: which virtual camera is live, the field of
// view by speed, the speed lines of a boost, rate-limited shakes, the crash
// ("death") camera, the revive camera, and the field-of-view tween at the
// game ending.
//
// Making a camera live sets its priority to the live camera's plus one, so
// priorities only grow and the latest switch always wins.
#pragma once

#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/core.h"
#include "engine/tween/tween.h"

class CameraManager : public engine::Behaviour {
public:
    static inline engine::Ref<CameraManager> instance;

    // Role cameras: 0 start page, 1 riding follower, 2 final approach,
    // 3 finish obstacle, 4 dance.
    std::vector<engine::Ref<engine::VirtualCamera>> virtualCameras;
    engine::Ref<engine::VirtualCamera> activeVirtualCamera;  // the camera most recently made live
    engine::Ref<engine::VirtualCamera> deathVirtualCamera;   // designer
    engine::Ref<engine::VirtualCamera> reviveCamera;         // designer
    engine::Ref<engine::SceneObject> SpeedFxParticles;       // designer: shown while a boost lasts
    float minFOV = 58;      // designer, degrees
    float maxFOV = 75;      // designer, degrees
    float minSpeed = 4;     // designer, world units per second
    float maxSpeed = 24;    // designer, world units per second; must differ from minSpeed
    float FOVLerpDampTime = 1;  // share of the field-of-view gap closed per update
    float shakeStrength = 10;
    engine::Ref<engine::ImpulseSource> impulseSource;  // designer
    bool isReachedGameEnding = false;
    float targetFOV = 50;                 // designer, degrees
    float ChangeCameraFOVDuration = 1.5f;  // designer, seconds
    engine::tween::Ease ChangeCameraFOVEase = engine::tween::Ease::OutSine;  // designer
    bool isShakingEnabled = true;

    void Created() override;
    void FirstFrame() override;
    void Enabled() override;
    void Disabled() override;

    void SwitchToFollowerCamera();
    void SwitchToSpecificCamera(int cameraIndex);
    void SwitchToDeathCamera();
    void EnableCameraManagerAgain();
    void UpdateCameraFOV(float playerSpeed);
    void OnReachGameEnding();
    void ShakeVirtualCamera();
    void ShakeVirtualCamera(float strength);
    void ShakeVirtualCamera(float strength, engine::ImpulseSource* source);
    void EnableShaking();
    engine::Sequence DoCameraShake(float strength);
    void EnableSpeedFx();
    void DisableSpeedFx();
    void EnableReviveCam();
    engine::Sequence TemporarilyEnableReviveCamera();
    void ApplyCameraTweak();

private:
    void MakeLive(engine::VirtualCamera* camera);
    void Subscribe();
    void Unsubscribe();
    bool subscribed_ = false;
    bool firstFrameRan_ = false;
};
