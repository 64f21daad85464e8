/*
 * The player's first entry runs one timed sequence: velocity scaled and boost announced, after
 * effectDuration the reset and drag, after dragDuration drag back to zero.
 */
#include "track/speed_increaser.h"

#include "services/remote_configs_manager.h"

void SpeedIncreaser::Created() {
    if (!isAlwaysEnabled) {
        RemoteConfigsManager* remote = RemoteConfigsManager::instance.get();
        // With no config manager present, the pad is switched off too.
        object().SetActive(remote && remote->is_speed_boosts_enabled);
    }
    isAlreadyTriggered = false;
}

void SpeedIncreaser::TriggerEntered(engine::Collider& other) {
    if (isAlreadyTriggered || !other.object().CompareTag("Player")) return;
    StartSequence(Boost(other.object().GetComponent<engine::RigidBody>()));
}

engine::Sequence SpeedIncreaser::Boost(engine::Ref<engine::RigidBody> body) {
    // With speed 1.5, a velocity of 10 along an axis becomes 15.
    if (body) body->SetVelocity(body->velocity() * speed);
    isAlreadyTriggered = true;
    if (!doNotPlaySpeedFxParticles) OnSpeedIncrease.Raise();
    co_await engine::Seconds{effectDuration};
    if (!doNotPlaySpeedFxParticles) OnSpeedReset.Raise();
    if (body) body->drag = drag;
    co_await engine::Seconds{dragDuration};
    if (body) body->drag = 0;
}
