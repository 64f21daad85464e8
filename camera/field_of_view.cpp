/*
 * Turns a rider's speed into a smoothed field of view and starts the tween that carries it to a
 * final value.
 */
#include "camera/field_of_view.h"

float SpeedFieldOfView::Next(float current, float speed) const {
    // Equal speeds would divide by zero: then the speed only picks an end.
    float target = maxSpeed != minSpeed ? minFOV + (speed - minSpeed) * (maxFOV - minFOV) / (maxSpeed - minSpeed)
                                        : (speed >= maxSpeed ? maxFOV : minFOV);
    // Speeds outside the range hold the nearer end; with 58 to 75 degrees over speeds 4 to 24,
    // speed 14 gives 66.5.
    if (target < minFOV)
        target = minFOV;
    else if (target > maxFOV)
        target = maxFOV;
    return current + (target - current) * engine::Clamp01(lerpDampTime);
}

void TweenFieldOfView(engine::Behaviour& owner, float start, float target, float seconds, engine::tween::Ease ease,
                      std::function<void(float)> write) {
    engine::tween::To([start]() { return start; }, std::move(write), target, seconds).SetEase(ease).BindTo(owner);
}
