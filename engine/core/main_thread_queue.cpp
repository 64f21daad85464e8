/*
 * Hands work from posting threads to the draining one through a list swapped out under a mutex.
 */
#include "engine/core/main_thread_queue.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> continuation) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(continuation));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    // The lock is released by now, so a continuation can call Post without deadlock.
    for (auto& c : batch) c();
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

}  // namespace engine
