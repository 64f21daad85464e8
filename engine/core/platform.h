// What the game asks of the device it runs on: which platform it is (a few
// flows differ on iOS) and the current UTC time. Both belong to the world, so
// a test can run the iOS branch on a desktop, or boot on a fixed date.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

namespace engine {

enum class RuntimePlatform { Desktop, Android, IPhonePlayer };

// "desktop", "android", "ios".
std::string_view NameOf(RuntimePlatform platform);
// The platform named by "desktop", "android" or "ios"; false for any other text.
bool PlatformFromName(std::string_view name, RuntimePlatform& out);

using UtcTime = std::chrono::system_clock::time_point;
// Gives the current UTC time; empty reads the system clock.
using UtcClock = std::function<UtcTime()>;

// The current world's platform and clock.
struct Application {
    static RuntimePlatform platform();
    static UtcTime UtcNow();
};

}  // namespace engine
