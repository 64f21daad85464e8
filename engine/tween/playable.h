// What tweens and tween sequences share: timing options, callbacks, owners
// and the life switch. Used by the handles and the runner; game code works
// with the handles in tween.h.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace engine {
class Tracked;
}

namespace engine::tween {

// How a tween plays its loops after the first.
enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // loops alternate: forward, then back to the start value, ...
};

// A loop count that never ends.
inline constexpr int kLoopForever = -1;

namespace detail {

// Float round-off must not push something that is exactly due into the next
// frame (60 frames of 1/60 s finish a 1 s tween), seconds.
inline constexpr double kTimeSlack = 1e-6;
inline constexpr double kForever = std::numeric_limits<double>::infinity();

// The loop that local time `position` falls in, for loops of `length`
// seconds. A time exactly on a boundary belongs to the loop it ends.
long long LoopAt(double position, double length);

class Playable : public std::enable_shared_from_this<Playable> {
public:
    virtual ~Playable() = default;

    // Advances a tween that runs on its own by `seconds` of frame time.
    void Step(double seconds);
    // Jumps to the end (of the last loop, or of the current one when it loops
    // forever), sets the end state and fires completion.
    virtual void Complete() = 0;
    // Stops at once, firing nothing.
    virtual void Kill() { dead = true; }
    // Seconds from its start to its end: delay plus all loops.
    virtual double Span() const = 0;

    bool OwnersAlive() const;
    // Alive, its owners alive, and (in a sequence) its sequence active.
    bool IsActive() const;
    bool IsPlaying() const;
    bool InSequence() const { return inSequence; }
    // Its timing (delay, loops, a sequence's pieces) is fixed once it, or
    // the sequence it is in, has started to play.
    bool TimingLocked() const;
    void AddOwner(const Tracked& owner);
    bool LoopsForever() const { return loops < 0; }

    // --------------------------------------------------------- options
    float delay = 0;  // seconds before it starts
    int loops = 1;    // kLoopForever: never ends
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;  // advance with the unscaled frame time
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    // --------------------------------------------------------- state
    bool paused = false;
    bool dead = false;
    bool stepped = false;        // has advanced on its own at least once
    long long createdFrame = 0;  // world frame count when it was made
    double elapsed = 0;          // seconds advanced since its first step
    bool inSequence = false;
    std::weak_ptr<Playable> parent;  // the sequence that drives it

protected:
    // Plays up to `time` seconds after its start (its delay included).
    virtual void PlayTo(double time) = 0;
    // Calls a callback through a copy, so that the callback may replace or
    // drop itself (or kill its tween) while it runs.
    static void Fire(const std::function<void()>& callback) {
        if (!callback) return;
        auto run = callback;
        run();
    }

private:
    std::vector<std::weak_ptr<char>> owners_;
};

}  // namespace detail
}  // namespace engine::tween
