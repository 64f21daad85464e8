/*
 * Builds a timeline out of tweens, gaps and callbacks and plays it in loops. The building calls
 * record pieces in order, and Layout turns them into items with fixed start times once a length or
 * playback needs them. PlayTo then converts time into a loop number and a position in it, Run
 * steps through the loops up to that point, and RunPass drives the items of one loop. Callbacks
 * may kill or complete the sequence while it runs, so the playing methods check dead and
 * completeRequested_ after calling out.
 */
#include "engine/tween/sequence_state.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine::tween::detail {

// ---------------------------------------------------------------- building

bool SequenceState::CanChange(const char* what) const {
    if (dead) return false;  // a finished sequence quietly takes nothing more
    if (TimingLocked()) {
        Log::Error(
            "cannot {} a tween sequence that has started playing: build it in the frame you make "
            "it",
            what);
        return false;
    }
    return true;
}

// The checks come before the first change, so a refused tween is left as it was.
bool SequenceState::Adopt(const std::shared_ptr<TweenState>& tween, const char* what) {
    if (!CanChange(what) || !tween || tween->dead) return false;
    if (tween->InSequence()) {
        Log::Error("cannot {} a tween that is already in a sequence: make a new tween for this one",
                   what);
        return false;
    }
    if (tween->stepped) {
        Log::Error(
            "cannot {} a tween that has started playing on its own: add it in the frame you make "
            "it",
            what);
        return false;
    }
    tween->inSequence = true;
    // Weak, because pieces_ keeps the tween alive and a strong link back would form a cycle.
    // weak_from_this needs the sequence itself to be held by a shared_ptr.
    tween->parent = weak_from_this();
    laidOut_ = false;
    return true;
}

bool SequenceState::Append(const std::shared_ptr<TweenState>& tween) {
    if (!Adopt(tween, "append to")) return false;
    pieces_.push_back({Kind::Append, 0, tween, {}});
    return true;
}

bool SequenceState::Join(const std::shared_ptr<TweenState>& tween) {
    if (!Adopt(tween, "join to")) return false;
    pieces_.push_back({Kind::Join, 0, tween, {}});
    return true;
}

bool SequenceState::Insert(float atSeconds, const std::shared_ptr<TweenState>& tween) {
    if (!Adopt(tween, "insert into")) return false;
    pieces_.push_back({Kind::Insert, std::max(0.0f, atSeconds), tween, {}});
    return true;
}

bool SequenceState::AppendInterval(float seconds) {
    if (!CanChange("append an interval to")) return false;
    pieces_.push_back({Kind::Interval, std::max(0.0f, seconds), nullptr, {}});
    laidOut_ = false;
    return true;
}

bool SequenceState::AppendCallback(std::function<void()> callback) {
    if (!CanChange("append a callback to") || !callback) return false;
    pieces_.push_back({Kind::AppendCallback, 0, nullptr, std::move(callback)});
    laidOut_ = false;
    return true;
}

bool SequenceState::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (!CanChange("insert a callback into") || !callback) return false;
    pieces_.push_back(
        {Kind::InsertCallback, std::max(0.0f, atSeconds), nullptr, std::move(callback)});
    laidOut_ = false;
    return true;
}

// Walks the pieces with two cursors. Appending 1 s, joining 2 s and appending 1 s gives starts 0,
// 0 and 2 and a length of 3.
void SequenceState::Layout() const {
    if (laidOut_) return;
    laidOut_ = true;
    items_.clear();
    double end = 0;        // seconds: where the next Append goes
    double lastStart = 0;  // seconds: where the last Append went (for Join)
    auto spanOf = [](TweenState& tween) {
        // An endless span would push end to infinity and leave later pieces without a reachable
        // start.
        if (tween.Span() == kForever) {
            Log::Error(
                "a tween in a sequence cannot loop forever: it plays once there; give it a loop "
                "count");
            tween.loops = 1;
        }
        return tween.Span();
    };
    for (const Piece& p : pieces_) {
        switch (p.kind) {
            case Kind::Append: {
                double span = spanOf(*p.tween);
                items_.push_back({end, span, p.tween, {}});
                lastStart = end;
                end += span;
                break;
            }
            case Kind::Join: {
                double span = spanOf(*p.tween);
                items_.push_back({lastStart, span, p.tween, {}});
                end = std::max(end, lastStart + span);
                break;
            }
            case Kind::Insert: {
                double span = spanOf(*p.tween);
                items_.push_back({p.at, span, p.tween, {}});
                end = std::max(end, p.at + span);
                break;
            }
            case Kind::Interval:
                // A Join after an interval starts together with the gap, not after it.
                lastStart = end;
                end += p.at;
                break;
            case Kind::AppendCallback:
                items_.push_back({end, 0, nullptr, p.callback});
                lastStart = end;
                break;
            case Kind::InsertCallback:
                items_.push_back({p.at, 0, nullptr, p.callback});
                end = std::max(end, p.at);
                break;
        }
    }
    length_ = end;
    // Stable, so items with equal starts keep the order they were added in. RunPass relies on the
    // sorting to stop at the first item still ahead.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return a.start < b.start; });
    backwards_.resize(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) backwards_[i] = i;
    // Latest end first; among equal ends, the reverse of the forward order.
    std::reverse(backwards_.begin(), backwards_.end());
    std::stable_sort(backwards_.begin(), backwards_.end(), [this](std::size_t a, std::size_t b) {
        return items_[a].start + items_[a].span > items_[b].start + items_[b].span;
    });
}

double SequenceState::Length() const {
    Layout();
    return length_;
}

double SequenceState::Span() const {
    double length = Length();
    // Tested before the endless case: a sequence without length plays one pass whatever its loop
    // count, so even kLoopForever ends.
    if (length <= 0) return delay;
    if (LoopsForever()) return kForever;
    return delay + length * loops;
}

// ---------------------------------------------------------------- playing

void SequenceState::PlayTo(double time) {
    if (dead) return;
    if (!OwnersAlive()) {
        Kill();
        return;
    }
    Layout();
    const double now = time - delay;
    if (now + kTimeSlack < 0) return;
    if (length_ <= 0) {
        Run(0, 0, true);
        return;
    }
    if (!LoopsForever() && now + kTimeSlack >= length_ * loops) {
        Run(loops - 1, length_, true);
        return;
    }
    const long long loop = LoopAt(now, length_);
    // With length 2 and now 4, loop is 1 and position 2: the end of that loop rather than the
    // start of the next.
    double position = std::clamp(now - static_cast<double>(loop) * length_, 0.0, length_);
    if (length_ - position <= kTimeSlack) position = length_;
    Run(loop, position, false);
}

// Plays whole loops from loop_ up to the target instead of jumping, so a long frame still fires
// the callbacks in between. If loop_ is 0 and the target is 2, loops 0 and 1 run to length_ and
// loop 2 runs to the given position.
void SequenceState::Run(long long loop, double to, bool finish) {
    // While this is set, Complete only leaves a request, since finishing at once would start a
    // second walk over items_ inside the current one.
    inRun_ = true;
    if (!running_) {
        running_ = true;
        loop_ = 0;
        for (Item& it : items_) it.finished = false;
    }
    for (;;) {
        const bool last = loop_ >= loop;
        RunPass(last ? to : length_);
        if (dead || completeRequested_ || last) break;
        ++loop_;
        // Yoyo needs no rewind: its next pass starts where this one ended.
        if (loopType == LoopType::Restart) {
            Rewind();
            if (dead || completeRequested_) break;
        }
        for (Item& it : items_) it.finished = false;
    }
    inRun_ = false;
    if (dead) return;
    if (!completeRequested_) Fire(onUpdate);
    if (dead) return;
    if (completeRequested_) {
        Complete();  // asked for by one of its own callbacks
    } else if (finish) {
        Finish();
    }
}

void SequenceState::RunPass(double to) {
    const bool forward = loopType == LoopType::Restart || loop_ % 2 == 0;
    if (forward) {
        for (Item& it : items_) {
            if (it.finished) continue;
            if (to + kTimeSlack < it.start) break;  // this one and all after it are still ahead
            const double local = to - it.start;
            const bool done = local + kTimeSlack >= it.span;
            it.finished = done;
            if (it.tween) {
                it.tween->Apply(done ? it.span : std::clamp(local, 0.0, it.span));
                if (done && !it.tween->dead) Fire(it.tween->onComplete);
            } else {
                Fire(it.callback);
            }
            if (dead || completeRequested_) return;
        }
        return;
    }
    // Backwards: the tweens play in reverse, latest end first. Callbacks fire
    // on forward passes only.
    const double p = length_ - to;
    // Here to is the time into the pass and p the matching place on the forward timeline. With
    // length_ 3 and to 1, p is 2, and items ending before 2 have to wait.
    for (std::size_t index : backwards_) {
        Item& it = items_[index];
        if (it.finished) continue;
        if (p - kTimeSlack > it.start + it.span) break;
        const double local = p - it.start;
        const bool done = local - kTimeSlack <= 0;
        it.finished = done;
        if (it.tween) it.tween->Apply(done ? 0.0 : std::clamp(local, 0.0, it.span));
        if (dead || completeRequested_) return;
    }
}

void SequenceState::Rewind() {
    // Back to how things were at the start, earliest tween last.
    for (std::size_t index : backwards_) {
        Item& it = items_[index];
        // If two tweens drive the same value, the last one applied wins, so this order lets the
        // earlier one restore its start value. Tweens that have not started are skipped.
        if (it.tween && it.tween->Started()) it.tween->Apply(0);
        if (dead || completeRequested_) return;
    }
}

// Ends the sequence by running the remaining loops, callbacks included, not by jumping over them.
// A Yoyo with 2 loops therefore finishes on its start values. An endless sequence ends with the
// loop it is in.
void SequenceState::Complete() {
    if (dead || inSequence) return;
    if (!OwnersAlive()) {
        Kill();
        return;
    }
    if (inRun_) {
        completeRequested_ = true;  // finish once the current pass returns
        return;
    }
    completeRequested_ = false;
    stepped = true;  // no more building
    Layout();
    if (length_ <= 0)
        Run(0, 0, true);
    else if (LoopsForever())
        Run(running_ ? loop_ : 0, length_, true);
    else
        Run(loops - 1, length_, true);
}

void SequenceState::Kill() {
    dead = true;
    for (Piece& p : pieces_)
        if (p.tween) p.tween->Kill();
}

// Dead before onComplete fires, so the callback sees an inactive sequence and a Complete from it
// returns at once.
void SequenceState::Finish() {
    Kill();
    Fire(onComplete);
}

}  // namespace engine::tween::detail
