/*
 * Carries the rider through a level: steering, falling, and then winning, losing or respawning. A
 * hit on an obstacle clears isOnVehicle and sets canCheckGameEnding; from then on Frame polls
 * CheckForGameEnding until the hip has lain still long enough. That ends in the dance, the loss
 * event or the revive page, and RespawnFromLastSavePoint undoes the fall and puts the rider back
 * on the vehicle. Other classes hear of each change through the events hub, and once GameManager
 * marks the level as ended, steering and the frame work stop.
 */
#include "core/player_controller.h"

#include "camera/camera_manager.h"
#include "core/events_controller.h"
#include "core/game_manager.h"
#include "audio/sfx_manager.h"
#include "core/ragdoll_controller.h"
#include "core/save_points_controller.h"
#include "core/stay_upward_on_curve_ground.h"
#include "screens/ui_controller.h"

using engine::ForceMode;
using engine::Vec3;
namespace rotation = engine::rotation;

// These names are also the first part of animator state names, such as "Bicycle - Idle", so
// renaming one here breaks the lookup of its idle state.
const char* PlayerController::VehicleName(PlayerVehicleType type) {
    switch (type) {
        case PlayerVehicleType::SkateBoard: return "SkateBoard";
        case PlayerVehicleType::RollerSkate: return "RollerSkate";
        case PlayerVehicleType::Bicycle: return "Bicycle";
    }
    return "SkateBoard";
}

// Instacne is set here, ahead of the first frame, because HipFollower looks it up in its own
// FirstFrame. Each component may be absent; later code tests for null.
void PlayerController::Created() {
    Instacne = this;
    rb = GetComponent<engine::RigidBody>();
    ragdollController = GetComponent<RagdollController>();
    animator = GetComponent<engine::anim::Animator>();
    isRagdoll = false;
}

void PlayerController::FirstFrame() {
    gameManager = GameManager::Instance;
    InitialVehcile();
    if (EventsController* hub = EventsController::Instance.get())
        hub->OnStartGame.Add(this, &PlayerController::OnStartGame);
    // Remember how the vehicle sits under the rider, before any fall can detach it; a respawn puts
    // it back at exactly this local pose. Only the vehicle in use is recorded.
    if (currentVehicleType == PlayerVehicleType::Bicycle && bicycle) {
        bicycleBasePosition = bicycle->transform().localPosition();
        bicycleBaseRotation = bicycle->transform().localRotation();
    }
    if (currentVehicleType == PlayerVehicleType::SkateBoard && skateBoard) {
        skateBoardBasePosition = skateBoard->transform().localPosition();
        skateBoardBaseRotation = skateBoard->transform().localRotation();
    }
}

void PlayerController::Destroyed() {
    if (EventsController* hub = EventsController::Instance.get())
        hub->OnStartGame.Remove(this, &PlayerController::OnStartGame);
}

// Without a game manager the level counts as still running.
bool PlayerController::LevelEnded() const { return gameManager && gameManager->isGameEnd; }

// ------------------------------------------------------------ vehicle and start

void PlayerController::InitialVehcile() {
    // Only the chosen vehicle's objects stay active.
    if (skateBoard) skateBoard->SetActive(currentVehicleType == PlayerVehicleType::SkateBoard);
    for (auto& skate : rollerSkates)
        if (skate) skate->SetActive(currentVehicleType == PlayerVehicleType::RollerSkate);
    if (bicycle) bicycle->SetActive(currentVehicleType == PlayerVehicleType::Bicycle);
    respawnedCount = 0;
    currentLooseTimer = looseTimer;
    if (animator) animator->Play(std::string(VehicleName(currentVehicleType)) + " - Idle");
    isOnVehicle = true;
}

void PlayerController::OnStartGame() {
    respawnedCount = 0;
    if (animator) {
        // Only the skateboard has a start state of its own; the other two go straight into
        // movement.
        const char* state = currentVehicleType == PlayerVehicleType::SkateBoard ? "SkateBoard - Start"
                            : currentVehicleType == PlayerVehicleType::RollerSkate
                                ? "RollerSkate - Movement"
                                : "Bicycle - Movement";
        animator->CrossFade(state, 0.01f);
    }
    if (rb) rb->SetUseGravity(true);
    isOnVehicle = true;
}

// ------------------------------------------------------------ steering and frame

void PlayerController::PhysicsStep() {
    if (LevelEnded() || !rb) return;
    float px = engine::Input::PointerPosition().x;
    // At least 1, so a window of zero width cannot cause a division by zero.
    float w = static_cast<float>(std::max(1, engine::Input::ScreenWidth()));
    // The screen's width spans the lane, whether or not it is centred on 0.
    float x = minXPos + (maxXPos - minXPos) * (px / w);
    // The pointer can lie outside the window. With a lane from -3 to 3 and a width of 1000, pixel
    // 750 gives 1.5, while pixel 1200 would give 4.2 and is held at 3.
    if (x < minXPos) x = minXPos;
    if (x > maxXPos) x = maxXPos;
    Vec3 current = transform().position();
    targetPos = Vec3(x, current.y, current.z);
    // The share of the remaining sideways gap closed in this step: speed 10 and a step of 0.02
    // close 20%. The clamp keeps a high speed from overshooting the target. Height and forward
    // position are passed through unchanged.
    float t = engine::Clamp01(speed * engine::Time::FixedStep());
    rb->MovePosition(current + (targetPos - current) * t);
}

void PlayerController::Frame() {
    if (LevelEnded()) return;
    if (!isOnVehicle && canCheckGameEnding) CheckForGameEnding();
    if (CameraManager* cameras = CameraManager::instance.get())
        cameras->UpdateCameraFOV(rb ? engine::Magnitude(rb->velocity()) : 0.0f);
    if (engine::Input::KeyDown(engine::Key::F)) StartSequence(FlipCharacter());
}

// ------------------------------------------------------------ falls

void PlayerController::OnPlayerTouchObstacle(bool isEndingObstacle, bool isHittingDeadZone) {
    // Only the first hit of a fall counts. The thrown rider may touch many more obstacles, and
    // each would otherwise repeat the sounds, events and impulses.
    if (!isOnVehicle) return;
    // During the grace time after a respawn a hit only sets the rider upright again.
    if (isAntiObstacle) {
        transform().SetRotation(rotation::Identity());
        return;
    }
    isOnVehicle = false;
    canCheckGameEnding = true;
    SFXManager* sfx = SFXManager::Instance.get();
    if (sfx) {
        sfx->PlayBodyImpactSFX();
        sfx->PlayPainSFX();
    }
    isReachedGameEnding = isEndingObstacle;
    currentLooseTimer = looseTimer;

    if (currentVehicleType == PlayerVehicleType::Bicycle && bicycle) {
        // Let go of the bicycle in its current world pose and hand it to physics, so it tumbles
        // apart from the rider. The respawn reverses these steps.
        bicycle->transform().SetParent(nullptr, true);
        if (auto* body = bicycle->GetComponent<engine::RigidBody>()) {
            body->SetKinematic(false);
            body->SetUseGravity(true);
        }
    }

    EventsController* hub = EventsController::Instance.get();
    // In both branches the event goes out before the ragdoll is switched on, so
    // PhysicmaterialController has already written the friction for the tumble.
    if (isEndingObstacle) {
        if (hub) hub->OnOPlayerReachGameEnding.Raise();
        if (SFXManager* finish = SFXManager::Instance.get()) finish->PlayOnHitFinalObstacleSFX();
        if (ragdollController) ragdollController->EnableEndLevelRagdoll();
    } else {
        if (hub) hub->OnPlayerTouchObstacles.Raise();
        isRagdoll = true;
        if (ragdollController) {
            if (isHittingDeadZone)
                ragdollController->EnableRagdollInDeadZone();
            else
                ragdollController->Enable();
        }
    }
    if (CameraManager* cameras = CameraManager::instance.get()) cameras->ShakeVirtualCamera();

    // The draws are made whether or not the bodies exist, so seeded runs repeat.
    float u = engine::Random::Range(OnCollideObstacleMinThrowForce, OnCollideObstacleMaxThrowForce);
    // The forward push is drawn from half the upward range: limits of 10 and 20 give 10 to 20 up
    // and 5 to 10 forward.
    float f = engine::Random::Range(0.5f * OnCollideObstacleMinThrowForce,
                                    0.5f * OnCollideObstacleMaxThrowForce);
    if (HipRigidBody) HipRigidBody->AddForce(engine::vec3::up * u + engine::vec3::forward * f, ForceMode::Impulse);

    if (currentVehicleType == PlayerVehicleType::SkateBoard) {
        // This third draw happens for the skateboard only, but likewise outside the null checks.
        float s = engine::Random::Range(OnCollideObstacleMinThrowForce, OnCollideObstacleMaxThrowForce);
        if (skateBoard) {
            if (auto* body = skateBoard->GetComponent<engine::RigidBody>()) {
                body->AddForce(engine::vec3::up * s, ForceMode::Force);
                body->SetUseGravity(true);
                body->SetKinematic(false);
            }
        }
    }
}

// Waits for the thrown rider to come to rest, then picks the outcome. The stillness must be
// unbroken: with looseTimer at 2, a twitch after 1.5 seconds starts the full 2 again. With no hip
// body the speed counts as 0 and the timer simply runs down.
void PlayerController::CheckForGameEnding() {
    if (!canCheckGameEnding) return;
    float hipSpeed = HipRigidBody ? engine::Magnitude(HipRigidBody->velocity()) : 0.0f;
    if (hipSpeed > 0.05f) {
        currentLooseTimer = looseTimer;
        return;
    }
    currentLooseTimer -= engine::Time::FrameTime();
    if (currentLooseTimer > 0) return;
    // canCheckGameEnding stays set on this path; what prevents a second dance is OnWinGame,
    // through which GameManager sets isGameEnd and so stops Frame.
    if (isReachedGameEnding) {
        DanceAndAnnounceLevelWin();
        return;
    }
    // Cleared so that one fall gives one loss or one revive page; the next fall sets it again.
    canCheckGameEnding = false;
    SavePointsController* savePoints = SavePointsController::Instance.get();
    bool noSavePoint = !savePoints || !savePoints->lastSavePoint;
    // With maxValidRespawn at 2, the first two falls offer a revive and the third loses. A level
    // with no save point reached loses at once, as there is nowhere to return to.
    if (respawnedCount >= maxValidRespawn || noSavePoint) {
        if (EventsController* hub = EventsController::Instance.get()) hub->OnLooseGame.Raise();
        return;
    }
    if (UIController* ui = UIController::Instance.get()) ui->ShowRevivePage();
}

// ------------------------------------------------------------ the dance

void PlayerController::DanceAndAnnounceLevelWin() {
    // The hip body's world position as physics (or a teleport) left it:
    // straightening the root below must not swing it round with the root.
    Vec3 p = HipRigidBody ? HipRigidBody->transform().position() : transform().position();
    if (ragdollController) ragdollController->DisableEndLevelRagdoll();
    transform().SetRotation(rotation::Identity());
    // Kinematic, so that gravity and leftover momentum no longer move the root during the dance.
    if (rb) rb->SetKinematic(true);

    engine::Transform& root = transform();
    if (HipRigidBody) {
        engine::Transform& hip = HipRigidBody->transform();
        // Bring root and hip to the same point. The hip is freed first so the root can move
        // without dragging it, the root is placed on it by way of a zero local position, and then
        // the hip goes back under the root.
        hip.SetParent(nullptr, true);
        root.SetParent(&hip, true);
        root.SetLocalPosition(engine::vec3::zero);
        root.SetParent(nullptr, true);
        hip.SetParent(&root, true);
        // The hip is a child again and moves along. With the hip at height 0.5 and an offset of
        // -0.5, the root ends at height 0.
        root.SetPosition(p + Vec3(0, endLevelDanceFloorOffset, 0));
    }
    // Half a turn, so the dancer faces against the forward direction.
    root.SetRotation(rotation::AngleAxis(180, engine::vec3::up));

    if (animator) {
        animator->SetEnabled(true);
        animator->Play("Dance");
    }
    EventsController* hub = EventsController::Instance.get();
    if (hub) hub->OnDancePerforming.Raise();
    if (CameraManager* cameras = CameraManager::instance.get()) cameras->SwitchToSpecificCamera(4);
    // Raised last: it marks the level as ended, which by then has its dance and camera set up.
    if (hub) hub->OnWinGame.Raise();
}

// ------------------------------------------------------------ flip

engine::Sequence PlayerController::FlipCharacter() {
    // The object may be destroyed while the sequence waits, so self is tested after each wait,
    // before any member is touched.
    engine::Ref<PlayerController> self(this);
    // The ground alignment would fight the flip over the body's rotation, so it stays off until
    // the rider is upright again.
    if (StayUpwardOnCurveGround* align = StayUpwardOnCurveGround::instance.get()) align->SetEnabled(false);
    if (isFlipping) co_return;
    isFlipping = true;
    double start = engine::Time::GameTime();
    double end = start + flipTime;
    while (engine::Time::GameTime() < end) {
        // The curve maps elapsed share to turned share. With flipTime at 0.8, 0.2 seconds in reads
        // the curve at 0.25, and a value of 0.5 there means 180 degrees. A flipTime of 0 skips the
        // loop, so there is no division by zero.
        float a = flipCurve.Evaluate(static_cast<float>((engine::Time::GameTime() - start) / flipTime));
        float angle = 360.0f * engine::Clamp01(a);
        if (rb) rb->MoveRotation(rotation::AngleAxis(angle, engine::vec3::left));
        co_await engine::NextFrame{};
        if (!self) co_return;
    }
    // The last pass usually falls a little short of the full turn; this removes the rest.
    transform().SetRotation(rotation::Identity());
    isFlipping = false;
    if (StayUpwardOnCurveGround* align = StayUpwardOnCurveGround::instance.get()) align->SetEnabled(true);
}

// ------------------------------------------------------------ respawn

engine::Sequence PlayerController::RespawnFromLastSavePoint() {
    engine::Ref<PlayerController> self(this);
    respawnedCount += 1;
    // Listeners hear of the respawn before the rider is moved; the material's riding friction
    // returns here.
    if (EventsController* hub = EventsController::Instance.get()) hub->OnPlayerRespawn.Raise();
    isAntiObstacle = true;

    SavePointsController* savePoints = SavePointsController::Instance.get();
    SavePoint* at = savePoints ? savePoints->lastSavePoint.get() : nullptr;
    // With no save point or spawn position the rider gets up where he lies.
    if (at && at->SpawnPosition) transform().SetPosition(at->SpawnPosition->position());
    transform().SetRotation(rotation::Identity());
    if (rb) {
        // Otherwise the speed and spin of the fall would carry on from the spawn point.
        rb->SetVelocity(engine::vec3::zero);
        rb->SetAngularVelocity(engine::vec3::zero);
    }

    // Takes a detached vehicle back: parent it, take it away from physics, then overwrite its
    // local pose with the recorded one. Roller skates need none of this, as a fall does not detach
    // them.
    auto remount = [this](engine::SceneObject* vehicle, Vec3 basePosition, engine::Quat baseRotation) {
        if (!vehicle) return;
        vehicle->transform().SetParent(&transform(), true);
        if (auto* body = vehicle->GetComponent<engine::RigidBody>()) {
            body->SetKinematic(true);
            body->SetUseGravity(false);
        }
        vehicle->transform().SetLocalPosition(basePosition);
        vehicle->transform().SetLocalRotation(baseRotation);
    };
    if (currentVehicleType == PlayerVehicleType::Bicycle)
        remount(bicycle.get(), bicycleBasePosition, bicycleBaseRotation);
    if (currentVehicleType == PlayerVehicleType::SkateBoard)
        remount(skateBoard.get(), skateBoardBasePosition, skateBoardBaseRotation);

    if (ragdollController) {
        ragdollController->Disable();
        ragdollController->ResetRigidbodiesMass();
    }
    // From here on hits are handled again, which is why isAntiObstacle had to be set earlier.
    isOnVehicle = true;
    if (animator) animator->Play("OnRespawn", 1);

    float timer = AntiObstacleDuration;
    // Pushes the rider forward while hits are harmless. Zero still counts as time left, so even a
    // duration of 0 gives one push.
    while (timer >= 0) {
        timer -= engine::Time::FrameTime();
        if (rb) rb->AddForce(engine::vec3::forward * OnRespawnForce, ForceMode::Force);
        co_await engine::NextFrame{};
        if (!self) co_return;
    }
    // The grace time is over: the next obstacle throws the rider off again.
    isAntiObstacle = false;
    isRagdoll = false;
}
