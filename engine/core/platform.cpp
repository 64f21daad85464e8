/*
 * Maps platforms to names and back, and answers Application's questions from the current world.
 */
#include "engine/core/platform.h"

#include "engine/core/world.h"

namespace engine {

std::string_view NameOf(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Desktop: return "desktop";
        case RuntimePlatform::Android: return "android";
        case RuntimePlatform::IPhonePlayer: return "ios";
    }
    // Reached only by a value outside the enum.
    return "desktop";
}

bool PlatformFromName(std::string_view name, RuntimePlatform& out) {
    // Matching goes through NameOf, so it is exact ("iOS" fails) and out stays unchanged on
    // failure. A new platform must be added to this list too.
    for (RuntimePlatform p : {RuntimePlatform::Desktop, RuntimePlatform::Android, RuntimePlatform::IPhonePlayer}) {
        if (NameOf(p) == name) {
            out = p;
            return true;
        }
    }
    return false;
}

RuntimePlatform Application::platform() { return World::Current().platform(); }
UtcTime Application::UtcNow() { return World::Current().UtcNow(); }

}  // namespace engine
