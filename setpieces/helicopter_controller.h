// A helicopter that flies along beside the rider, hovering a fixed height
// above the ground below it, while the character on board throws boxes from
// a pool at the rider. It hovers in place while the rider is down, glides
// back into place after a respawn and flies off into the sky when the final
// stretch begins.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"

class HelicopterController : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> playerHipFollowerTransform;  // set at the first frame
    std::uint32_t layerMask = engine::kAllLayers;               // designer: layers that count as ground
    engine::Ref<engine::AudioSource> audioSource;  // designer: the rotor sound, at the designer's starting volume
    float forwardlerpDampTime = 0.5f;   // per second
    float verticalLerpDampTime = 0.5f;  // per second
    engine::Vec3 offset{0, 0, 0};       // own position minus the hip follower's at the first frame
    float verticalPos = 0;
    float forwardPos = 0;
    float groundOffset = 5;
    float rayCastLength = 50;
    engine::Ref<engine::Transform> spawnPoint;  // designer: where a throwable is placed before each throw
    float hitPoint = 0;                          // y of the last ground hit
    double nextCheck = 0;                        // game time of the earliest next throw
    bool hasReachedLevelEnd = false;
    std::vector<engine::Ref<engine::SceneObject>> throwables;  // designer: each with a rigid body
    engine::Ref<engine::anim::Animator> characterAnimator;     // designer: has a "Box Throw Dazur" state
    float throwRate = 1;  // throws per second; the remote setting replaces it when enabled
    float throwForce = 0;
    bool isObjectThrowEnabled = false;
    bool isMovementEnabled = true;
    std::int32_t currentObjId = 0;

    void Enabled() override;
    void Disabled() override;
    void FirstFrame() override;
    void Frame() override;

    void IncreaseAudio();
    void EnableObjectThrow();
    void EnableObjectThrowing();
    void DisableobjectThrowing();
    void MoveHelicopterAway();
    void SetHelicopterReachingLevelEnd();
    void DisableMovement();
    void DelayDisableMovement();
    void RestoreHelliOffset();
    void DelayRestoreHelliOffset();
    void EnableMovement();
    engine::Sequence SpawnAndThrowThrowable();
    engine::Sequence ContinueIncreasingAudioUptoFull();
};
