/*
 * Chooses which of the level's virtual cameras is live and drives its field of view, the shakes
 * and the speed lines. A camera goes live by getting a higher priority than the one before it, and
 * field-of-view changes then act on that active camera. Events from the hub and from
 * SpeedIncreaser arrive only while the manager is subscribed, which follows its enabled state once
 * the first frame has run. A timed call re-enables it after a death, and a sequence leaves the
 * revive view again.
 */
#include "camera/camera_manager.h"

#include "camera/field_of_view.h"

#include "core/events_controller.h"
#include "core/game_manager.h"
#include "core/player_controller.h"
#include "track/speed_increaser.h"

void CameraManager::Created() {
    instance = this;
    activeVirtualCamera = virtualCameras.empty() ? nullptr : virtualCameras[0];
}

void CameraManager::FirstFrame() {
    firstFrameRan_ = true;
    Subscribe();
}

// Once re-enabled after the death camera, the manager listens again: without
// that, the first crash would cost the level its speed lines and the
// game-ending tween for good.
void CameraManager::Enabled() {
    // An enable before the first frame does nothing here, as FirstFrame subscribes then.
    if (firstFrameRan_) Subscribe();
}

void CameraManager::Disabled() { Unsubscribe(); }

void CameraManager::Subscribe() {
    // Both FirstFrame and Enabled can reach this; the flag keeps a handler from being added twice.
    if (subscribed_) return;
    subscribed_ = true;
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnStartGame.Add(this, &CameraManager::SwitchToFollowerCamera);
        hub->OnOPlayerReachGameEnding.Add(this, &CameraManager::OnReachGameEnding);
    }
    SpeedIncreaser::OnSpeedIncrease.Add(this, &CameraManager::EnableSpeedFx);
    SpeedIncreaser::OnSpeedReset.Add(this, &CameraManager::DisableSpeedFx);
}

void CameraManager::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnStartGame.Remove(this, &CameraManager::SwitchToFollowerCamera);
        hub->OnOPlayerReachGameEnding.Remove(this, &CameraManager::OnReachGameEnding);
    }
    SpeedIncreaser::OnSpeedIncrease.Remove(this, &CameraManager::EnableSpeedFx);
    SpeedIncreaser::OnSpeedReset.Remove(this, &CameraManager::DisableSpeedFx);
}

void CameraManager::MakeLive(engine::VirtualCamera* camera) {
    if (!camera) return;
    // Each switch goes one above the live camera and lowers no priority: from 10, two switches
    // give 11 and then 12. A null camera has already returned, leaving the current one live.
    int base = activeVirtualCamera ? activeVirtualCamera->priority() : camera->priority();
    camera->SetPriority(base + 1);
    activeVirtualCamera = camera;
}

void CameraManager::SwitchToFollowerCamera() { SwitchToSpecificCamera(1); }

void CameraManager::SwitchToSpecificCamera(int cameraIndex) {
    if (cameraIndex < 0 || static_cast<std::size_t>(cameraIndex) >= virtualCameras.size()) {
        engine::Log::Error("camera {} is not one of the level's {} role cameras", cameraIndex, virtualCameras.size());
        return;
    }
    MakeLive(virtualCameras[static_cast<std::size_t>(cameraIndex)].get());
}

void CameraManager::SwitchToDeathCamera() {
    // Disabling drops the subscriptions, so for two seconds a start event cannot take the view
    // from the death camera. The shake strength set below stays in force for later shakes.
    SetEnabled(false);
    MakeLive(deathVirtualCamera.get());
    CallAfter(2.0f, &CameraManager::EnableCameraManagerAgain);
    shakeStrength = 0.3f;
}

void CameraManager::EnableCameraManagerAgain() { SetEnabled(true); }

void CameraManager::UpdateCameraFOV(float playerSpeed) {
    if (isReachedGameEnding || !activeVirtualCamera) return;
    float& fov = activeVirtualCamera->lens.fieldOfView;
    fov = SpeedFieldOfView{minFOV, maxFOV, minSpeed, maxSpeed, FOVLerpDampTime}.Next(fov, playerSpeed);
}

void CameraManager::OnReachGameEnding() {
    // Set before the tween starts, so that UpdateCameraFOV stops and the two do not fight over the
    // lens.
    isReachedGameEnding = true;
    float start = activeVirtualCamera ? activeVirtualCamera->lens.fieldOfView : targetFOV;
    // Each step goes to whichever camera is live at that moment.
    TweenFieldOfView(*this, start, targetFOV, ChangeCameraFOVDuration, ChangeCameraFOVEase, [this](float v) {
        if (activeVirtualCamera) activeVirtualCamera->lens.fieldOfView = v;
    });
}

void CameraManager::ShakeVirtualCamera() { ShakeVirtualCamera(shakeStrength, impulseSource.get()); }
void CameraManager::ShakeVirtualCamera(float strength) { ShakeVirtualCamera(strength, impulseSource.get()); }

void CameraManager::ShakeVirtualCamera(float strength, engine::ImpulseSource* source) {
    if (!isShakingEnabled) return;
    if (source) source->GenerateImpulse(strength);
    // Starts a pause of 1.5 seconds, even without a source. Requests within it are dropped, not
    // queued.
    isShakingEnabled = false;
    CallAfter(1.5f, &CameraManager::EnableShaking);
}

void CameraManager::EnableShaking() { isShakingEnabled = true; }

// Ignores that pause: it neither checks nor sets isShakingEnabled.
engine::Sequence CameraManager::DoCameraShake(float strength) {
    if (impulseSource) impulseSource->GenerateImpulse(strength);
    co_await engine::NextFrame{};
}

void CameraManager::EnableSpeedFx() {
    if (SpeedFxParticles) SpeedFxParticles->SetActive(true);
}

void CameraManager::DisableSpeedFx() {
    if (SpeedFxParticles) SpeedFxParticles->SetActive(false);
}

void CameraManager::EnableReviveCam() { StartSequence(TemporarilyEnableReviveCamera()); }

engine::Sequence CameraManager::TemporarilyEnableReviveCamera() {
    // The manager may be destroyed during either wait, so this reference is checked before members
    // are touched again.
    engine::Ref<CameraManager> self(this);
    co_await engine::Seconds{0.01f};
    if (!self) co_return;
    MakeLive(reviveCamera.get());
    co_await engine::Seconds{3.0f};
    if (!self) co_return;
    PlayerController* player = PlayerController::Instacne.get();
    GameManager* state = GameManager::Instance.get();
    bool ragdoll = player && player->isRagdoll;
    bool over = state && state->isGameEnd;
    // By now the rider may have fallen again or the game may be over; in either case the live
    // camera is left as it is.
    if (!ragdoll && !over) SwitchToFollowerCamera();
}

void CameraManager::ApplyCameraTweak() {
    // Changes only the camera live at the time of the call; a later switch does not carry the
    // offset over.
    if (activeVirtualCamera) activeVirtualCamera->body().followOffset.z = -3.5f;
}
