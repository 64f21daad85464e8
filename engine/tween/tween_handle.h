// The handle of one tween, as returned by To, Move, Rotate, ... (tween.h).
// Copy it freely; it never dangles. An empty (default) handle does nothing.
#pragma once

#include <memory>

#include "engine/tween/ease.h"
#include "engine/tween/playable_handle.h"
#include "engine/tween/tween_state.h"

namespace engine::tween {

class TweenSequence;

class Tween : public PlayableHandle<Tween, detail::TweenState> {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<detail::TweenState> state) : PlayableHandle(std::move(state)) {}

    // The easing curve (Linear unless set).
    Tween SetEase(Ease ease) const {
        if (auto s = state_.lock(); s && !s->dead) s->ease = ease;
        return *this;
    }
    // The end value becomes an offset from the value the tween starts from.
    // For rotations the offset turns the start rotation further about the
    // world (or, for local rotation, the parent's) axes. Set it before it plays.
    Tween SetRelative(bool relative = true) const {
        if (auto s = state_.lock(); s && !s->dead && !s->Started()) s->relative = relative;
        return *this;
    }
    // Seconds of one loop; 0 for an empty handle.
    float Duration() const {
        auto s = state_.lock();
        return s ? s->duration : 0.0f;
    }

private:
    friend class TweenSequence;
};

}  // namespace engine::tween
