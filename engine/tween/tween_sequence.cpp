/*
 * Passes each building call on to the sequence's shared state and returns the same handle, so
 * calls chain. The handle is weak: once the state is gone, these calls do nothing.
 */
#include "engine/tween/tween_sequence.h"

#include <utility>

namespace engine::tween {

// The state's bool result is dropped, so a refused tween does not break the chain. An empty or
// expired tween handle reaches the state as null.
TweenSequence TweenSequence::Append(const Tween& tween) const {
    if (auto s = state_.lock()) s->Append(tween.state_.lock());
    return *this;
}

TweenSequence TweenSequence::Join(const Tween& tween) const {
    if (auto s = state_.lock()) s->Join(tween.state_.lock());
    return *this;
}

TweenSequence TweenSequence::Insert(float atSeconds, const Tween& tween) const {
    if (auto s = state_.lock()) s->Insert(atSeconds, tween.state_.lock());
    return *this;
}

TweenSequence TweenSequence::AppendInterval(float seconds) const {
    if (auto s = state_.lock()) s->AppendInterval(seconds);
    return *this;
}

TweenSequence TweenSequence::AppendCallback(std::function<void()> callback) const {
    if (auto s = state_.lock()) s->AppendCallback(std::move(callback));
    return *this;
}

TweenSequence TweenSequence::InsertCallback(float atSeconds, std::function<void()> callback) const {
    if (auto s = state_.lock()) s->InsertCallback(atSeconds, std::move(callback));
    return *this;
}

// Also 0 once the sequence has ended and its state is freed.
float TweenSequence::Duration() const {
    auto s = state_.lock();
    return s ? static_cast<float>(s->Length()) : 0.0f;
}

}  // namespace engine::tween
