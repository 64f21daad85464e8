/*
 * Moves its object toward a point offset from the target at each physics step and turns it to face
 * the target. The main camera's field of view follows speed until the game-ending event, which
 * hands it to a tween.
 */
#include "camera/camera_controller.h"

#include "camera/field_of_view.h"
#include "core/events_controller.h"

void CameraController::Created() {
    camera = engine::Camera::main;
    if (followPlayerDefault) {
        // Searches the active scene, then the kept one. The first tagged object wins, and a target
        // already assigned is left alone.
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
    // followSpeed is a percentage: 1 closes 0.01 of the gap per step, 100 or more all of it.
    float c = engine::Clamp01(followSpeed / 100);
    engine::Vec3 p = transform().position();
    p = p + (target->position() + Ofsset - p) * c;
    transform().SetPosition(p);
    // Aims from the position just set, not the old one.
    engine::Quat look = engine::rotation::LookRotation(target->position() - p);
    transform().SetRotation(engine::rotation::Lerp(transform().rotation(), look, rotationLerpDampTime));
}

void CameraController::UpdateCameraFOV(float playerSpeed) {
    if (isReachedGameEnding || !camera) return;
    camera->fieldOfView =
        SpeedFieldOfView{minFOV, maxFOV, minSpeed, maxSpeed, FOVLerpDampTime}.Next(camera->fieldOfView, playerSpeed);
}

void CameraController::ShakeCamera() {
    if (animator) animator->Play("ShakeCamera");
}

void CameraController::OnReachGameEnding() {
    isReachedGameEnding = true;
    if (!camera) return;
    TweenFieldOfView(*this, camera->fieldOfView, targetFOV, ChangeCameraFOVDuration, ChangeCameraFOVEase,
                     [this](float v) {
                         // The tween runs over later frames, so the camera is checked again each
                         // time.
                         if (camera) camera->fieldOfView = v;
                     });
}
