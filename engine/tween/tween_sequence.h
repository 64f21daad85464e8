// A tween sequence: tweens, pauses and callbacks on one time line, played as
// one. Build it in the frame you make it (NewSequence() in tween.h):
//
//   auto seq = engine::tween::NewSequence();
//   seq.Append(Move(t, {0, 2, 0}, 0.5f))      // 0.0 .. 0.5 s
//      .Join(Scale(t, {2, 2, 2}, 0.5f))        // 0.0 .. 0.5 s, with the move
//      .AppendInterval(0.25f)                  // 0.5 .. 0.75 s: nothing
//      .AppendCallback([] { Ding(); })         // at 0.75 s
//      .Append(Move(t, {0, 0, 0}, 0.5f))       // 0.75 .. 1.25 s
//      .Insert(0.1f, Rotate(t, {0, 90, 0}, 1)) // 0.1 .. 1.1 s
//      .SetLoops(2, LoopType::Yoyo)
//      .OnComplete([] { Done(); });
//
// A tween in a sequence is driven by the sequence only: its own pausing,
// time-scale switch and Complete() do nothing there, but its delay, loops,
// easing and callbacks count. It reads its start value when the sequence
// first reaches it. A restart loop puts every tween back to its start value
// first; a yoyo loop plays the tweens in reverse (callbacks fire on forward
// passes only). A sequence without length plays once, whatever its loops.
#pragma once

#include <functional>
#include <memory>

#include "engine/tween/playable_handle.h"
#include "engine/tween/sequence_state.h"
#include "engine/tween/tween_handle.h"

namespace engine::tween {

class TweenSequence : public PlayableHandle<TweenSequence, detail::SequenceState> {
public:
    TweenSequence() = default;
    explicit TweenSequence(std::weak_ptr<detail::SequenceState> state)
        : PlayableHandle(std::move(state)) {}

    // After everything added so far.
    TweenSequence Append(const Tween& tween) const;
    // At the same time as the last thing appended.
    TweenSequence Join(const Tween& tween) const;
    // At atSeconds from the sequence's start, beside whatever plays then.
    TweenSequence Insert(float atSeconds, const Tween& tween) const;
    // Nothing for this many seconds, after everything added so far.
    TweenSequence AppendInterval(float seconds) const;
    TweenSequence AppendCallback(std::function<void()> callback) const;
    TweenSequence InsertCallback(float atSeconds, std::function<void()> callback) const;

    // Seconds of one loop (the end of its last piece); 0 for an empty handle.
    float Duration() const;
};

}  // namespace engine::tween
