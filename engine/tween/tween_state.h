// The running state of one tween: where it is in its delay and loops, and how
// far along (through its easing) it has moved its value. The value itself is
// handled by ValueTween (value_tween.h).
#pragma once

#include "engine/tween/ease.h"
#include "engine/tween/playable.h"

namespace engine::tween::detail {

class TweenState : public Playable {
public:
    explicit TweenState(float durationSeconds)
        : duration(durationSeconds > 0 ? durationSeconds : 0) {}

    // Sets the value for `time` seconds after the tween's start (its delay
    // included) and calls the update callback. Returns true when `time` is at
    // or past the end. Kills the tween silently if an owner is gone.
    bool Apply(double time);
    void Complete() override;
    // A zero-length tween ends as soon as its delay is over, whatever its loops.
    double Span() const override;
    bool Started() const { return started_; }

    float duration;  // seconds of one loop
    Ease ease = Ease::Linear;
    bool relative = false;  // the end value is an offset from the start value

protected:
    void PlayTo(double time) override;
    // Reads the start value (the first time the tween moves).
    virtual void Capture() = 0;
    // Sets the value at eased progress k (0: start value, 1: end value).
    virtual void SetAt(float k) = 0;

private:
    void Finish();
    bool started_ = false;
    bool applying_ = false;           // inside SetAt or the update callback
    bool completeRequested_ = false;  // Complete() was asked for meanwhile
};

}  // namespace engine::tween::detail
