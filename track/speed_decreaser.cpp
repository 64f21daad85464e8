/*
 * The player's first entry starts a sequence that sets drag, waits a second and clears it.
 */
#include "track/speed_decreaser.h"

void SpeedDecreaser::Created() { isAlreadyTriggered = false; }

void SpeedDecreaser::TriggerEntered(engine::Collider& other) {
    if (isAlreadyTriggered || !other.object().CompareTag("Player")) return;
    StartSequence(Brake(other.object().GetComponent<engine::RigidBody>()));
}

engine::Sequence SpeedDecreaser::Brake(engine::Ref<engine::RigidBody> body) {
    if (body) body->drag = 0.5f;
    // Set before the wait, so re-entering during the braking starts no second sequence.
    isAlreadyTriggered = true;
    co_await engine::Seconds{1.0f};
    if (body) body->drag = 0;
}
