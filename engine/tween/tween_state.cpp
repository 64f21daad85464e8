#include "engine/tween/tween_state.h"

#include <algorithm>
#include <limits>

namespace engine::tween::detail {

double TweenState::Span() const {
    if (duration <= 0) return delay;
    if (LoopsForever()) return kForever;
    return delay + static_cast<double>(duration) * loops;
}

bool TweenState::Apply(double time) {
    if (dead) return false;
    if (!OwnersAlive()) {
        Kill();  // dies with what it animates, firing nothing
        return false;
    }
    const double span = Span();
    const bool atEnd = time + kTimeSlack >= span;
    if (!atEnd && time + kTimeSlack < delay) {
        // Still waiting. A sequence playing backwards lands here once it has
        // passed the tween's start: it rests on its start value.
        if (!started_) return false;
        applying_ = true;
        SetAt(0.0f);
        if (!dead) Fire(onUpdate);
        applying_ = false;
        return false;
    }
    if (!started_) {
        started_ = true;
        Capture();
    }
    float k = 1.0f;
    if (duration > 0) {
        long long loop;
        double t;
        if (atEnd) {
            loop = loops - 1;
            t = 1;
        } else {
            const double position = std::max(0.0, time - delay);
            loop = LoopAt(position, duration);
            t = std::clamp((position - static_cast<double>(loop) * duration) / duration, 0.0, 1.0);
            if ((1.0 - t) * duration <= kTimeSlack) t = 1;
        }
        const bool forward = loopType == LoopType::Restart || loop % 2 == 0;
        k = Evaluate(ease, static_cast<float>(forward ? t : 1.0 - t));
    }
    applying_ = true;
    SetAt(k);
    if (!dead) Fire(onUpdate);
    applying_ = false;
    return atEnd;
}

void TweenState::PlayTo(double time) {
    bool atEnd = Apply(time);
    if (dead) return;
    if (completeRequested_) {
        Complete();
    } else if (atEnd) {
        Finish();
    }
}

void TweenState::Complete() {
    if (dead || inSequence) return;  // a sequence's tween ends with its sequence
    if (applying_) {
        // Asked from its own setter or update callback: finish once that returns.
        completeRequested_ = true;
        return;
    }
    completeRequested_ = false;
    if (!OwnersAlive()) {
        Kill();
        return;
    }
    if (LoopsForever() && duration > 0) {
        // Loops forever: finish the loop it is in.
        long long loop = LoopAt(std::max(0.0, elapsed - delay), duration);
        loops = static_cast<int>(std::min<long long>(loop + 1, std::numeric_limits<int>::max()));
    }
    Apply(Span());
    if (!dead) Finish();
}

void TweenState::Finish() {
    dead = true;
    Fire(onComplete);
}

}  // namespace engine::tween::detail
