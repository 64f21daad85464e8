// The running state of a tween sequence: its tweens, intervals and callbacks
// laid out on one time line, played forward (and, in yoyo loops, backward).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/playable.h"
#include "engine/tween/tween_state.h"

namespace engine::tween::detail {

class SequenceState : public Playable {
public:
    // ---------------------------------------------------- building
    // Each returns false (and logs why) when the piece cannot be added.
    bool Append(const std::shared_ptr<TweenState>& tween);
    bool Join(const std::shared_ptr<TweenState>& tween);
    bool Insert(float atSeconds, const std::shared_ptr<TweenState>& tween);
    bool AppendInterval(float seconds);
    bool AppendCallback(std::function<void()> callback);
    bool InsertCallback(float atSeconds, std::function<void()> callback);

    // Seconds of one loop.
    double Length() const;
    double Span() const override;
    void Complete() override;
    void Kill() override;

protected:
    void PlayTo(double time) override;

private:
    enum class Kind { Append, Join, Insert, Interval, AppendCallback, InsertCallback };
    // One building call, kept as given: the time line is laid out when the
    // sequence starts, so options set on its tweens after adding them count.
    struct Piece {
        Kind kind;
        double at = 0;  // seconds: Insert time or interval length
        std::shared_ptr<TweenState> tween;
        std::function<void()> callback;
    };
    // A tween or callback at its place on the time line.
    struct Item {
        double start = 0;  // seconds from the sequence's start
        double span = 0;   // seconds; 0 for a callback
        std::shared_ptr<TweenState> tween;
        std::function<void()> callback;
        bool finished = false;  // done in the current pass
    };

    bool CanChange(const char* what) const;
    bool Adopt(const std::shared_ptr<TweenState>& tween, const char* what);
    // Places every piece on the time line (again, after a change).
    void Layout() const;
    // Plays on to position `to` of loop `loop` (seconds within the loop),
    // finishing the sequence afterwards when `finish` is set.
    void Run(long long loop, double to, bool finish);
    void RunPass(double to);
    void Rewind();
    void Finish();

    std::vector<Piece> pieces_;
    // The layout, worked out from pieces_ when first needed.
    mutable bool laidOut_ = false;
    mutable std::vector<Item> items_;             // by start time, then order of adding
    mutable std::vector<std::size_t> backwards_;  // indices into items_ by end time, latest first
    mutable double length_ = 0;                   // seconds of one loop
    bool running_ = false;                        // the first pass has begun
    long long loop_ = 0;                          // current loop
    bool inRun_ = false;
    bool completeRequested_ = false;
};

}  // namespace engine::tween::detail
