// Remote configuration for game code: the world's default client.
//
//   auto& config = engine::RemoteConfig::Current().DefaultInstance();
//   config.SetDefaultsAsync({{"jump_boost", 1.5}, {"show_banner", false}}, nullptr);
//   float boost = static_cast<float>(config.GetValue("jump_boost").DoubleValue());
#pragma once

#include <memory>

#include "engine/core/world.h"
#include "engine/services/in_process_remote_config.h"
#include "engine/services/remote_config_client.h"
#include "engine/services/remote_value.h"

namespace engine {

class RemoteConfig : public WorldSubsystem {
public:
    explicit RemoteConfig(World& world);

    // The current world's remote configuration.
    static RemoteConfig& Current();

    // An InProcessRemoteConfig unless SetClient replaced it.
    RemoteConfigClient& DefaultInstance() { return *client_; }
    // Replaces the default client; null puts back a fresh in-process one.
    void SetClient(std::unique_ptr<RemoteConfigClient> client);

private:
    World& world_;
    std::unique_ptr<RemoteConfigClient> client_;
};

}  // namespace engine
