// The rider: the behaviour on the character's root object. It shows the
// level's vehicle and starts the ride on the start event, steers sideways
// toward the pointer every physics step inside its lane, throws the rider
// off on an obstacle contact, waits for the fallen ragdoll to lie still and
// then decides win, lose or revive, and performs the winning dance. Forward
// motion comes from gravity on the slope, speed zones and the respawn push.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"

class GameManager;
class RagdollController;

class PlayerController : public engine::Behaviour {
public:
    enum class PlayerVehicleType : std::int32_t { SkateBoard = 0, RollerSkate = 1, Bicycle = 2 };

    // The level's rider; set when the rider is created.
    static inline engine::Ref<PlayerController> Instacne;

    PlayerVehicleType currentVehicleType = PlayerVehicleType::SkateBoard;  // designer
    engine::Ref<engine::RigidBody> rb;                 // the root body: steered, carries gravity
    engine::Ref<RagdollController> ragdollController;  // on the same object
    engine::Ref<engine::anim::Animator> animator;            // on the same object
    engine::Vec3 cameraOffset{0, 0, 0};                // designer: hip follower offset, world units
    engine::Ref<GameManager> gameManager;              // found at the first frame
    bool isRagdoll = false;  // fallen on the course, until a respawn's grace period ends
    engine::Vec3 bicycleBasePosition{0, 0, 0};
    engine::Quat bicycleBaseRotation{1, 0, 0, 0};
    engine::Vec3 skateBoardBasePosition{0, 0, 0};
    engine::Quat skateBoardBaseRotation{1, 0, 0, 0};
    engine::Ref<engine::SceneObject> skateBoard;                // designer
    engine::Ref<engine::SceneObject> bicycle;                   // designer
    std::vector<engine::Ref<engine::SceneObject>> rollerSkates;  // designer
    engine::Ref<engine::RigidBody> HipRigidBody;                // designer: the hip bone's body
    float OnCollideObstacleMinThrowForce = 0;  // designer: impulse range of the throw, N·s
    float OnCollideObstacleMaxThrowForce = 0;
    bool isReachedGameEnding = false;  // the last fall came from the finish obstacle
    std::int32_t maxValidRespawn = 2;
    std::int32_t respawnedCount = 0;
    bool isAntiObstacle = false;     // grace after a respawn: obstacles do not throw
    float AntiObstacleDuration = 0;  // designer, seconds
    float OnRespawnForce = 0;        // designer, forward force of the grace period, N
    float speed = 10;                // steering rate, per second
    float minXPos = -5;              // lane limits of the steering target, world units
    float maxXPos = 5;
    engine::Vec3 targetPos{0, 0, 0};
    bool isOnVehicle = false;
    float looseTimer = 0.1f;  // seconds the fallen rider must lie still
    float currentLooseTimer = 0;
    bool canCheckGameEnding = false;
    float endLevelDanceFloorOffset = 0;  // designer, world units above the hip
    float flipTime = 1;                  // seconds
    engine::AnimationCurve flipCurve;    // designer: flip progress over normalised time
    bool isFlipping = false;

    void Created() override;
    void FirstFrame() override;
    void PhysicsStep() override;
    void Frame() override;
    void Destroyed() override;

    void InitialVehcile();
    void OnStartGame();
    void OnPlayerTouchObstacle(bool isEndingObstacle, bool isHittingDeadZone);
    void CheckForGameEnding();
    void DanceAndAnnounceLevelWin();
    engine::Sequence FlipCharacter();
    // The timed respawn at the last save point; the level screens host it.
    engine::Sequence RespawnFromLastSavePoint();
    std::int32_t GetRespawnedCount() const { return respawnedCount; }

    static const char* VehicleName(PlayerVehicleType type);

private:
    bool LevelEnded() const;
};
