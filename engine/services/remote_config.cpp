/*
 * Owns the client that game code reaches through the world, starting with an in-process one.
 */
#include "engine/services/remote_config.h"

namespace engine {

RemoteConfig::RemoteConfig(World& world)
    : world_(world), client_(std::make_unique<InProcessRemoteConfig>(world.mainThread())) {}

RemoteConfig& RemoteConfig::Current() {
    return World::Current().Subsystem<RemoteConfig>();
}

// The old client is destroyed here, so references from DefaultInstance must be obtained again.
void RemoteConfig::SetClient(std::unique_ptr<RemoteConfigClient> client) {
    client_ =
        client ? std::move(client) : std::make_unique<InProcessRemoteConfig>(world_.mainThread());
}

}  // namespace engine
