#include "camera/camera_controller.h"

#include "core/events_controller.h"

void CameraController::Created() {
    camera = engine::Camera::main;
    if (followPlayerDefault) {
        for (engine::Scene* scene : {&world().ActiveScene(), &world().KeptScene()})
            for (const auto& o : scene->objects())
                if (o->CompareTag("Player") && !target) target = o->transform();
    }
    Instance = this;
    animator = GetComponent<engine::anim::Animator>();
}

void CameraController::FirstFrame() {
    if (EventsController* hub = EventsController::Instance.get())
        hub->OnOPlayerReachGameEnding.Add(this, &CameraController::OnReachGameEnding);
}

void CameraController::Destroyed() {
    if (EventsController* hub = EventsController::Instance.get())
        hub->OnOPlayerReachGameEnding.Remove(this, &CameraController::OnReachGameEnding);
}

void CameraController::PhysicsStep() {
    if (!target) {
        engine::Log::Error("CameraFollow:  NO TARGET FOUND");
        return;
    }
    float c = engine::Clamp01(followSpeed / 100);
    engine::Vec3 p = transform().position();
    p = p + (target->position() + Ofsset - p) * c;
    transform().SetPosition(p);
    engine::Quat look = engine::rotation::LookRotation(target->position() - p);
    transform().SetRotation(engine::rotation::Lerp(transform().rotation(), look, rotationLerpDampTime));
}

void CameraController::UpdateCameraFOV(float playerSpeed) {
    if (isReachedGameEnding || !camera) return;
    float target = maxSpeed != minSpeed
                       ? minFOV + (playerSpeed - minSpeed) * (maxFOV - minFOV) / (maxSpeed - minSpeed)
                       : (playerSpeed >= maxSpeed ? maxFOV : minFOV);
    if (target < minFOV)
        target = minFOV;
    else if (target > maxFOV)
        target = maxFOV;
    camera->fieldOfView += (target - camera->fieldOfView) * engine::Clamp01(FOVLerpDampTime);
}

void CameraController::ShakeCamera() {
    if (animator) animator->Play("ShakeCamera");
}

void CameraController::OnReachGameEnding() {
    isReachedGameEnding = true;
    if (!camera) return;
    float start = camera->fieldOfView;
    engine::tween::To([start]() { return start; },
                      [this](float v) {
                          if (camera) camera->fieldOfView = v;
                      },
                      targetFOV, ChangeCameraFOVDuration)
        .SetEase(ChangeCameraFOVEase)
        .BindTo(*this);
}
