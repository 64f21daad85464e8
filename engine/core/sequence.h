// Timed sequences: operations that wait and then go on, written as C++20
// coroutines returning `Sequence`.
//
//   engine::Sequence Blink() {
//       light.SetActive(false);
//       co_await engine::Seconds{0.5f};   // scaled game time
//       light.SetActive(true);
//       co_await engine::NextFrame{};
//       co_await engine::EndOfFrame{};
//   }
//   StartSequence(Blink());
//
// A started sequence runs at once up to its first wait. It is hosted by a
// behaviour and stops when the host's object is deactivated or destroyed
// (disabling the behaviour alone does not stop it). Waiting on a
// `SequenceHandle` resumes when that sequence finishes or is stopped;
// `co_await` on a not-yet-started `Sequence` starts it on the same host and
// waits for it.
#pragma once

#include <coroutine>
#include <memory>
#include <vector>

namespace engine {

namespace timing {
// Float round-off must not push a wait or a timed call that is exactly due
// into the next frame (sequences and the world's timers share it).
inline constexpr double kTimeSlack = 1e-6;
}  // namespace timing

class Behaviour;
class SequenceRunner;

// Resume at the next frame, after the frame callbacks.
struct NextFrame {};
// Resume at the first frame at which this many seconds of scaled game time
// have passed (never in the frame that started the wait).
struct Seconds {
    float seconds = 0;  // seconds of scaled game time, >= 0
};
// Resume at the end of this frame, after rendering.
struct EndOfFrame {};

// The running state of one started sequence. Owned by the runner.
struct SequenceState {
    enum class Wait { Running, NextFrame, Seconds, EndOfFrame, Sequence, Done };
    std::coroutine_handle<> handle;
    Behaviour* host = nullptr;
    SequenceRunner* runner = nullptr;
    Wait wait = Wait::Running;
    long long waitFrame = 0;  // frame count when the wait began
    double wakeAt = 0;        // game time, seconds (Seconds waits)
    std::weak_ptr<SequenceState> self;
    std::vector<std::weak_ptr<SequenceState>> waiters;
    bool running = false;
    bool stopRequested = false;
};

// A started sequence, as seen from outside: true while it runs.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::weak_ptr<SequenceState> s) : state_(std::move(s)) {}
    bool Running() const;
    explicit operator bool() const { return Running(); }
    const std::weak_ptr<SequenceState>& state() const { return state_; }

private:
    std::weak_ptr<SequenceState> state_;
};

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        SequenceState::Wait kind;
        float seconds = 0;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) const;
        void await_resume() const noexcept {}
    };
    struct JoinAwaiter {
        std::weak_ptr<SequenceState> target;
        bool await_ready() const noexcept;
        void await_suspend(Handle h) const;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        SequenceState* state = nullptr;
        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
        WaitAwaiter await_transform(NextFrame) { return {SequenceState::Wait::NextFrame}; }
        WaitAwaiter await_transform(Seconds s) { return {SequenceState::Wait::Seconds, s.seconds}; }
        WaitAwaiter await_transform(EndOfFrame) { return {SequenceState::Wait::EndOfFrame}; }
        JoinAwaiter await_transform(const SequenceHandle& h) { return {h.state()}; }
        JoinAwaiter await_transform(Sequence&& child);
    };

    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Sequence& operator=(Sequence&&) = delete;
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }
    // Hands the coroutine over to a runner.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_;
};

// Runs the started sequences of one world. Used by the world's frame loop.
class SequenceRunner {
public:
    SequenceRunner() = default;
    SequenceRunner(const SequenceRunner&) = delete;
    ~SequenceRunner();

    SequenceHandle Start(Behaviour& host, Sequence sequence, long long frame, double time);
    // Resumes sequences waiting for the next frame or for seconds that are due.
    void ResumeDue(long long frame, double time);
    void ResumeEndOfFrame(long long frame, double time);
    void Stop(const SequenceHandle& handle);
    void StopHostedBy(const Behaviour& host);
    void StopAll();
    // The frame and game time that new waits are measured from.
    void SetClock(long long frame, double time) {
        frame_ = frame;
        time_ = time;
    }
    std::size_t RunningCount() const { return states_.size(); }

    // Read by the awaiters of a running sequence.
    long long frame() const { return frame_; }
    double time() const { return time_; }

private:
    void Resume(const std::shared_ptr<SequenceState>& s);
    void Finish(const std::shared_ptr<SequenceState>& s);
    void Remove(SequenceState* s);

    std::vector<std::shared_ptr<SequenceState>> states_;
    long long frame_ = 0;
    double time_ = 0;
};

}  // namespace engine
