// A simpler follow camera that moves the main camera itself, with the same
// speed-driven field of view and game-ending tween as the camera manager.
#pragma once

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/graphics/graphics.h"
#include "engine/tween/tween.h"

class CameraController : public engine::Behaviour {
public:
    static inline engine::Ref<CameraController> Instance;

    engine::Ref<engine::Transform> target;
    bool followPlayerDefault = true;  // at creation, follow the object tagged "Player"
    float followSpeed = 1;            // percent of the gap per physics step
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::anim::Animator> animator;
    engine::Vec3 Ofsset{0, 3, -6};    // designer: camera position relative to the target
    float minFOV = 58, maxFOV = 75, minSpeed = 4, maxSpeed = 24;  // designer
    float FOVLerpDampTime = 0;        // 0 freezes the field of view until the designer sets it
    float rotationLerpDampTime = 0.2f;  // designer
    bool isReachedGameEnding = false;
    float targetFOV = 50;                  // designer, degrees
    float ChangeCameraFOVDuration = 1.5f;  // designer, seconds
    engine::tween::Ease ChangeCameraFOVEase = engine::tween::Ease::OutSine;

    void Created() override;
    void FirstFrame() override;
    void Destroyed() override;
    void PhysicsStep() override;

    void UpdateCameraFOV(float playerSpeed);
    void ShakeCamera();
    void OnReachGameEnding();
};
