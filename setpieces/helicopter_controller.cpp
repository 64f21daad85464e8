/*
 * Flies the helicopter beside the rider and times the throws, steered by game events. Enabled
 * subscribes the handlers, several of which schedule a delayed call that changes one of three
 * flags: isMovementEnabled, isObjectThrowEnabled and hasReachedLevelEnd. Frame reads these flags
 * to choose between following, flying off and standing still. It also starts the throws, but after
 * the movement check, so a stopped helicopter throws nothing. FirstFrame records the offset that
 * following and the return after a respawn both aim for.
 */
#include "setpieces/helicopter_controller.h"

#include <cmath>

#include "camera/final_camera_tweaker.h"
#include "core/events_controller.h"
#include "core/hip_follower.h"
#include "core/player_controller.h"
#include "engine/tween/tween.h"
#include "services/remote_configs_manager.h"

using engine::Vec3;

void HelicopterController::Enabled() {
    FinalCameraTweaker::OnTriggeringFinalCamera.Add(this, &HelicopterController::MoveHelicopterAway);
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnStartGame.Add(this, &HelicopterController::IncreaseAudio);
        hub->OnStartGame.Add(this, &HelicopterController::EnableObjectThrow);
        hub->OnPlayerRespawn.Add(this, &HelicopterController::EnableObjectThrow);
        hub->OnPlayerRespawn.Add(this, &HelicopterController::RestoreHelliOffset);
        hub->OnPlayerTouchObstacles.Add(this, &HelicopterController::DisableobjectThrowing);
        hub->OnPlayerTouchObstacles.Add(this, &HelicopterController::DisableMovement);
    }
    FinalCameraTweaker::OnTriggeringFinalCamera.Add(this, &HelicopterController::DisableobjectThrowing);
    // Read at each enabling, so a read-back that comes later takes effect at the next one.
    if (RemoteConfigsManager* remote = RemoteConfigsManager::instance.get())
        throwRate = remote->throwables_throw_rate;
}

// Mirrors Enabled entry by entry; a handler added there needs its Remove here, or it stays
// subscribed while the component is disabled.
void HelicopterController::Disabled() {
    FinalCameraTweaker::OnTriggeringFinalCamera.Remove(this, &HelicopterController::MoveHelicopterAway);
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnStartGame.Remove(this, &HelicopterController::IncreaseAudio);
        hub->OnStartGame.Remove(this, &HelicopterController::EnableObjectThrow);
        hub->OnPlayerRespawn.Remove(this, &HelicopterController::EnableObjectThrow);
        hub->OnPlayerRespawn.Remove(this, &HelicopterController::RestoreHelliOffset);
        hub->OnPlayerTouchObstacles.Remove(this, &HelicopterController::DisableobjectThrowing);
        hub->OnPlayerTouchObstacles.Remove(this, &HelicopterController::DisableMovement);
    }
    FinalCameraTweaker::OnTriggeringFinalCamera.Remove(this, &HelicopterController::DisableobjectThrowing);
}

void HelicopterController::FirstFrame() {
    if (HipFollower* follower = HipFollower::instance.get()) playerHipFollowerTransform = follower->transform();
    Vec3 own = transform().position();
    if (playerHipFollowerTransform) offset = own - playerHipFollowerTransform->position();
    // Stands in for the ground height until a ray hits. Starting at y 20 with no ground found, the
    // helicopter would aim for 20 + 5 = 25.
    hitPoint = own.y;
    for (auto& t : throwables)
        if (t) t->SetActive(false);
}

void HelicopterController::Frame() {
    if (!isMovementEnabled) return;
    float dt = engine::Time::FrameTime();
    Vec3 own = transform().position();
    // Without a follower the target below works out as the helicopter's own z, so it doesn't move
    // forward.
    float followZ = playerHipFollowerTransform ? playerHipFollowerTransform->position().z : own.z - offset.z;
    // Covers a share of the remaining gap each frame: at 0.5 per second and a 0.02 s frame that is
    // 1 percent, so a gap of 10 closes by 0.1. The clamp keeps a long frame from overshooting.
    forwardPos = own.z + (followZ + offset.z - own.z) * engine::Clamp01(forwardlerpDampTime * dt);
    engine::RaycastHit hit;
    // On a miss hitPoint keeps the last ground height, so flying over a gap deeper than the ray
    // doesn't make the helicopter sink.
    if (world().Subsystem<engine::PhysicsWorld>().Raycast(own, -engine::vec3::up, rayCastLength, layerMask, &hit))
        hitPoint = hit.point.y;
    if (!hasReachedLevelEnd) {
        verticalPos = own.y + (hitPoint + groundOffset - own.y) * engine::Clamp01(verticalLerpDampTime * dt);
        transform().SetPosition({own.x, verticalPos, forwardPos});
    } else {
        // Turns away and climbs off forward, for the rest of the level.
        float pitch = std::fmod(transform().eulerAngles().x, 360.0f);
        // fmod keeps the sign, so a negative pitch is brought into [0, 360): -10 becomes 350. The
        // pitch is kept while the yaw turns towards -90 and the roll towards 0.
        if (pitch < 0) pitch += 360.0f;
        engine::Quat away = engine::rotation::Euler(pitch, -90, 0);
        transform().SetRotation(glm::slerp(transform().rotation(), away, engine::Clamp01(dt * 0.75f)));
        float k = engine::Clamp01(2 * dt);
        // A step and not a target: with k = 2 * dt it comes to about 2 units per second sideways,
        // 10 up and 60 forward.
        transform().SetPosition(own + Vec3(1, 5, 30) * k);
    }
    double now = engine::Time::GameTime();
    if (now > nextCheck && isObjectThrowEnabled) {
        // At a rate of 0.8 the next throw is due 1.25 s from now. Counting from now and not from
        // the last due time means that a pause isn't followed by a burst of throws.
        nextCheck = now + 1.0 / static_cast<double>(throwRate);
        StartSequence(SpawnAndThrowThrowable());
    }
}

void HelicopterController::IncreaseAudio() { StartSequence(ContinueIncreasingAudioUptoFull()); }

void HelicopterController::EnableObjectThrow() { CallAfter(2.5f, &HelicopterController::EnableObjectThrowing); }

void HelicopterController::EnableObjectThrowing() { isObjectThrowEnabled = true; }

void HelicopterController::DisableobjectThrowing() { isObjectThrowEnabled = false; }

void HelicopterController::MoveHelicopterAway() {
    CallAfter(0.1f, &HelicopterController::SetHelicopterReachingLevelEnd);
}

void HelicopterController::SetHelicopterReachingLevelEnd() { hasReachedLevelEnd = true; }

void HelicopterController::DisableMovement() { CallAfter(0.1f, &HelicopterController::DelayDisableMovement); }

// Touching an obstacle need not bring the rider down, so this looks 0.1 s after the touch and
// stops the helicopter only if the player is a ragdoll by then. After the level end it no longer
// stops.
void HelicopterController::DelayDisableMovement() {
    PlayerController* player = PlayerController::Instacne.get();
    if (!hasReachedLevelEnd && player && player->isRagdoll) isMovementEnabled = false;
}

void HelicopterController::RestoreHelliOffset() { CallAfter(2.0f, &HelicopterController::DelayRestoreHelliOffset); }

void HelicopterController::DelayRestoreHelliOffset() {
    if (isMovementEnabled) return;  // it never stopped
    Vec3 hip = playerHipFollowerTransform ? playerHipFollowerTransform->position() : transform().position();
    forwardPos = hip.z + offset.z;
    verticalPos = hitPoint = hip.y + 8;
    // Frame leaves the position alone while movement is off, so the tween has it to itself.
    // Movement comes back after the same 2 s; an earlier return would have both writing the
    // position.
    engine::tween::Move(transform(), {transform().position().x, verticalPos, forwardPos}, 2.0f);
    CallAfter(2.0f, &HelicopterController::EnableMovement);
}

void HelicopterController::EnableMovement() { isMovementEnabled = true; }

// Takes the pool in turn, stepping the index before use: with three throwables the order is 1, 2,
// 0, 1. An object is taken again after as many throws as the pool has entries, wherever it is by
// then.
engine::Sequence HelicopterController::SpawnAndThrowThrowable() {
    if (characterAnimator) characterAnimator->Play("Box Throw Dazur");
    currentObjId = currentObjId + 1;
    if (currentObjId > static_cast<std::int32_t>(throwables.size()) - 1) currentObjId = 0;
    if (throwables.empty()) co_return;
    engine::SceneObject* obj = throwables[static_cast<std::size_t>(currentObjId)].get();
    if (!obj) co_return;
    engine::RigidBody* body = obj->GetComponent<engine::RigidBody>();
    // Hidden and kinematic while it is moved to the spawn point, so forces don't act on it during
    // the reset.
    obj->SetActive(false);
    if (body) body->SetKinematic(true);
    // Detached from any parent so that the box flies freely instead of being carried along.
    obj->transform().SetParent(nullptr);
    if (spawnPoint) obj->transform().SetPositionAndRotation(spawnPoint->position(), spawnPoint->rotation());
    // Aimed 15 ahead of the rider and up to 19 below the hip.
    int r = -engine::Random::Range(0, 20);
    Vec3 hip = playerHipFollowerTransform ? playerHipFollowerTransform->position() : Vec3(0);
    Vec3 toTarget = hip + Vec3(0, static_cast<float>(r), 15) - obj->transform().position();
    float distance = engine::Magnitude(toTarget);
    // Guards the division when the box is already at its target; the direction is then zero and
    // the box gets no push.
    Vec3 direction = distance > 0.00001f ? toTarget / distance : Vec3(0);
    // Applied as an impulse, so the mass divides it: 400 on a body of mass 40 adds 10 units per
    // second.
    throwForce = static_cast<float>(engine::Random::Range(400, 600));
    obj->SetActive(true);
    if (body) body->SetUseGravity(true);
    // The object may be destroyed during the wait, so the code after it goes through this
    // reference, which can be tested, and not through the raw pointers.
    engine::Ref<engine::SceneObject> thrown(*obj);
    co_await engine::EndOfFrame{};
    if (!thrown) co_return;
    if (engine::RigidBody* b = thrown->GetComponent<engine::RigidBody>()) {
        b->SetKinematic(false);
        b->AddForce(direction * throwForce, engine::ForceMode::Impulse);
    }
}

engine::Sequence HelicopterController::ContinueIncreasingAudioUptoFull() {
    // The step is per frame, so the fade depends on the frame rate: from silence it takes about
    // 200 frames, some 3.3 s at 60 frames per second. The source is tested again on each pass
    // because it can vanish between frames.
    while (audioSource && audioSource->volume < 1) {
        audioSource->volume += 0.005f;
        co_await engine::NextFrame{};
    }
}
