// What the handles of tweens and tween sequences share. A handle holds a weak
// reference: once its tween has finished or been killed, every call on it does
// nothing and the queries read false. Options chain: each returns the handle.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/tween/playable.h"

namespace engine::tween {

template <class Self, class State>
class PlayableHandle {
public:
    // Seconds of (scaled) frame time before it starts. Set it before it plays.
    Self SetDelay(float seconds) const {
        if (auto s = Timing("delay")) s->delay = std::max(0.0f, seconds);
        return self();
    }
    // How many times it plays: 1 (the default) plays once, kLoopForever (or any
    // negative count) never ends, 0 counts as 1. Set it before it plays.
    Self SetLoops(int count, LoopType type = LoopType::Restart) const {
        if (auto s = Timing("loops")) {
            s->loops = count < 0 ? kLoopForever : std::max(1, count);
            s->loopType = type;
        }
        return self();
    }
    // Called each frame it advances, after the value has been set.
    Self OnUpdate(std::function<void()> callback) const {
        if (auto s = state_.lock(); s && !s->dead) s->onUpdate = std::move(callback);
        return self();
    }
    // Called once after its last loop (in a sequence: each time the sequence
    // plays it to its end). Never called when it is killed or its owner dies.
    Self OnComplete(std::function<void()> callback) const {
        if (auto s = state_.lock(); s && !s->dead) s->onComplete = std::move(callback);
        return self();
    }
    // Binds it to owner (a scene object, transform, behaviour, ...): it dies
    // silently, firing nothing, once owner is destroyed. It may have several.
    Self BindTo(const Tracked& owner) const {
        if (auto s = state_.lock(); s && !s->dead) s->AddOwner(owner);
        return self();
    }
    // Advances with the unscaled frame time, so it keeps going at time scale 0.
    // In a sequence, the sequence's own setting counts.
    Self SetIgnoreTimeScale(bool ignore = true) const {
        if (auto s = state_.lock(); s && !s->dead) s->ignoreTimeScale = ignore;
        return self();
    }

    // Stops it. With complete set, it first jumps to its end and fires its
    // completion callback, as Complete() does.
    void Kill(bool complete = false) const {
        auto s = state_.lock();
        if (!s || s->dead) return;
        if (complete && !s->InSequence())
            s->Complete();
        else
            s->Kill();
    }
    // Jumps to the end of its last loop (of the current loop, when it loops
    // forever), sets its end state and fires its completion callback. A tween
    // in a sequence only ends with its sequence: this does nothing to it.
    void Complete() const {
        if (auto s = state_.lock()) s->Complete();
    }
    // Holds it where it is; Play() goes on from there. Not for a tween in a
    // sequence (pause the sequence).
    void Pause() const {
        if (auto s = state_.lock(); s && !s->InSequence()) s->paused = true;
    }
    void Play() const {
        if (auto s = state_.lock(); s && !s->InSequence()) s->paused = false;
    }

    // Not finished, not killed, and its owners still there.
    bool IsActive() const {
        auto s = state_.lock();
        return s && s->IsActive();
    }
    // Active and not paused.
    bool IsPlaying() const {
        auto s = state_.lock();
        return s && s->IsPlaying();
    }
    explicit operator bool() const { return IsActive(); }

protected:
    PlayableHandle() = default;
    explicit PlayableHandle(std::weak_ptr<State> state) : state_(std::move(state)) {}

    std::weak_ptr<State> state_;

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
    std::shared_ptr<State> Timing(const char* what) const {
        auto s = state_.lock();
        if (!s || s->dead) return nullptr;
        if (s->TimingLocked()) {
            Log::Error(
                "cannot change the {} of a tween that has started playing: set it right after "
                "making it",
                what);
            return nullptr;
        }
        return s;
    }
};

}  // namespace engine::tween
