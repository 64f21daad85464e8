// A sky picture that stays a fixed distance ahead of the camera and keeps
// filling the same share of the view as the field of view changes; at the
// finish it sweeps sideways and turns into its final pose.
#pragma once

#include "engine/core/core.h"
#include "engine/graphics/graphics.h"

class SkyBoxPlaneController : public engine::Behaviour {
public:
    float offset = 10;       // distance ahead of the camera along z, and scale base
    float scaleFactor = 1;
    engine::Ref<engine::Camera> mainCamera;  // set at the first frame
    bool isSkyBoxTweakEnabled = false;       // true after the final-camera event
    engine::Vec3 finalSkyboxPosition{0, 0, 0};  // designer: only its x is used
    float moveSpeed = 10;                       // per second
    engine::Vec3 finalSkyboxRotation{0, 0, 0};  // designer: Euler angles
    float rotateSpeed = 10;                     // per second

    void Enabled() override;
    void Disabled() override;
    void FirstFrame() override;
    void Frame() override;
    void EnableSkyBoxMovementTweak();
};
