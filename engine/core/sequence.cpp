/*
 * Drives coroutines that pause themselves: when one awaits something, its awaiter writes into the
 * shared SequenceState what it waits for, and the runner compares that record with the clock on
 * later calls. Start and the two resume calls set the clock first, since awaiters read it back
 * from the runner. Control goes through Resume, which hands over to Finish once the coroutine has
 * ended or was told to stop; Finish then wakes the sequences that joined it.
 */
#include "engine/core/sequence.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/core/behaviour.h"

namespace engine {

bool SequenceHandle::Running() const {
    auto s = state_.lock();
    return s && s->wait != SequenceState::Wait::Done;
}

void Sequence::WaitAwaiter::await_suspend(Handle h) const {
    SequenceState* s = h.promise().state;
    s->wait = kind;
    // Seconds{0.5} begun at time 2.0 in frame 10 stores waitFrame 10 and wakeAt 2.5; for the other
    // wait kinds wakeAt is not read.
    s->waitFrame = s->runner->frame();
    s->wakeAt = s->runner->time() + static_cast<double>(seconds);
}

bool Sequence::JoinAwaiter::await_ready() const noexcept {
    // An expired target counts as finished, because the runner drops its reference in Finish; the
    // waiter then goes on without suspending.
    auto t = target.lock();
    return !t || t->wait == SequenceState::Wait::Done;
}

void Sequence::JoinAwaiter::await_suspend(Handle h) const {
    SequenceState* s = h.promise().state;
    s->wait = SequenceState::Wait::Sequence;
    if (auto t = target.lock()) t->waiters.push_back(s->self);
}

Sequence::JoinAwaiter Sequence::promise_type::await_transform(Sequence&& child) {
    return {state->host->StartSequence(std::move(child)).state()};
}

void Sequence::promise_type::unhandled_exception() noexcept {
    std::fputs("a timed sequence threw an exception; sequences must not throw\n", stderr);
    std::terminate();
}

SequenceRunner::~SequenceRunner() { StopAll(); }

SequenceHandle SequenceRunner::Start(Behaviour& host, Sequence sequence, long long frame,
                                     double time) {
    Sequence::Handle h = sequence.Release();
    if (!h) return {};
    auto s = std::make_shared<SequenceState>();
    s->handle = h;
    s->host = &host;
    s->runner = this;
    s->self = s;
    h.promise().state = s.get();
    states_.push_back(s);
    frame_ = frame;
    time_ = time;
    Resume(s);
    return SequenceHandle(s);
}

void SequenceRunner::Resume(const std::shared_ptr<SequenceState>& s) {
    s->wait = SequenceState::Wait::Running;
    s->running = true;
    s->handle.resume();
    s->running = false;
    // final_suspend keeps an ended coroutine's frame alive, so done() can be asked here and Finish
    // has to destroy the frame.
    if (s->handle.done() || s->stopRequested) Finish(s);
}

void SequenceRunner::Finish(const std::shared_ptr<SequenceState>& s) {
    // Remove drops the runner's reference, so this copy keeps the state alive for the waiter loop.
    std::shared_ptr<SequenceState> keep = s;
    keep->wait = SequenceState::Wait::Done;
    if (keep->handle) {
        keep->handle.destroy();
        keep->handle = {};
    }
    Remove(keep.get());
    for (auto& w : keep->waiters) {
        auto waiter = w.lock();
        if (waiter && waiter->wait == SequenceState::Wait::Sequence) Resume(waiter);
    }
    keep->waiters.clear();
}

void SequenceRunner::Remove(SequenceState* s) {
    states_.erase(std::remove_if(states_.begin(), states_.end(),
                                 [s](const std::shared_ptr<SequenceState>& p) { return p.get() == s; }),
                  states_.end());
}

void SequenceRunner::ResumeDue(long long frame, double time) {
    frame_ = frame;
    time_ = time;
    // Copied because a resumed sequence may start or finish others, which changes states_.
    const auto snapshot = states_;
    for (const auto& s : snapshot) {
        // Holds back even a wait of zero seconds until a later frame.
        if (frame <= s->waitFrame) continue;
        bool due = s->wait == SequenceState::Wait::NextFrame ||
                   (s->wait == SequenceState::Wait::Seconds && time + timing::kTimeSlack >= s->wakeAt);
        if (due) Resume(s);
    }
}

void SequenceRunner::ResumeEndOfFrame(long long frame, double time) {
    frame_ = frame;
    time_ = time;
    const auto snapshot = states_;
    for (const auto& s : snapshot)
        if (s->wait == SequenceState::Wait::EndOfFrame) Resume(s);
}

void SequenceRunner::Stop(const SequenceHandle& handle) {
    auto s = handle.state().lock();
    if (!s || s->wait == SequenceState::Wait::Done) return;
    if (s->running) {
        // It is on the call stack: it stops at its next wait.
        s->stopRequested = true;
        return;
    }
    Finish(s);
}

void SequenceRunner::StopHostedBy(const Behaviour& host) {
    const auto snapshot = states_;
    for (const auto& s : snapshot)
        if (s->host == &host) Stop(SequenceHandle(s));
}

void SequenceRunner::StopAll() {
    const auto snapshot = states_;
    for (const auto& s : snapshot) {
        // Dropping the waiters, rather than going through Finish, keeps a teardown from resuming
        // other coroutines.
        s->waiters.clear();
        if (s->handle) s->handle.destroy();
        s->handle = {};
        s->wait = SequenceState::Wait::Done;
    }
    states_.clear();
}

}  // namespace engine
