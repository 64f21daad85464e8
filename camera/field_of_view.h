// The field of view as both follow cameras drive it: mapped from the
// rider's speed within a range, and tweened to a last value at the game
// ending.
#pragma once

#include <functional>

#include "engine/core/core.h"
#include "engine/tween/tween.h"

struct SpeedFieldOfView {
    float minFOV, maxFOV;      // degrees
    float minSpeed, maxSpeed;  // world units per second
    float lerpDampTime;        // share of the gap closed per update, clamped to [0, 1]

    // The new field of view from the current one at this speed.
    float Next(float current, float speed) const;
};

// Tweens a field of view from start to target, writing each step through write.
void TweenFieldOfView(engine::Behaviour& owner, float start, float target, float seconds, engine::tween::Ease ease,
                      std::function<void(float)> write);
