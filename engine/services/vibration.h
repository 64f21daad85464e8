// Device vibration: short buzzes the game asks for (a coin picked up). A
// desktop has no vibration motor, so here a request is only written down:
// tests and tools read the requests back. A phone build puts its platform
// call under Vibrate.
//
//   engine::Vibration::Current().Vibrate(7);  // milliseconds
#pragma once

#include <cstdint>
#include <deque>

#include "engine/core/world.h"

namespace engine {

class Vibration : public WorldSubsystem {
public:
    explicit Vibration(World& world);

    // The current world's vibration.
    static Vibration& Current();

    // Asks for one buzz of `milliseconds` (values below 1 ask for nothing).
    void Vibrate(int milliseconds);

    // Every request made so far.
    std::int64_t requestCount() const { return count_; }
    // The lengths of the latest requests (milliseconds), oldest first; at
    // most kKept of them, so a long run does not grow it.
    const std::deque<int>& latest() const { return latest_; }
    static constexpr std::size_t kKept = 64;

private:
    std::int64_t count_ = 0;
    std::deque<int> latest_;
};

}  // namespace engine
