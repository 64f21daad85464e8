// Continuations posted by worker threads, run on the main loop at the start
// of the next frame. Post is safe from any thread; Drain runs on the main
// thread only.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    void Post(std::function<void()> continuation);
    // Runs everything posted so far, in posting order. Continuations posted
    // while draining wait for the next drain.
    void Drain();
    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace engine
