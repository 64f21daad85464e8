// The remote-configuration client that runs inside the game: the "service"
// is whatever the app or a test hands it with SetFetchedValues. Used until
// the network client exists, and by tests.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/main_thread_queue.h"
#include "engine/services/remote_config_client.h"

namespace engine {

class InProcessRemoteConfig : public RemoteConfigClient {
public:
    // Completions are posted to queue, which must outlive them (the world's).
    explicit InProcessRemoteConfig(MainThreadQueue& queue);

    // Defaults take effect at once; done runs at the start of the next frame.
    void SetDefaultsAsync(DefaultsMap defaults, std::function<void()> done) override;
    RemoteValue GetValue(std::string_view key) const override;
    // The values set by SetFetchedValues become the pending set when done
    // runs (a failed fetch leaves the pending set as it was).
    void FetchAsync(std::function<void(FetchResult)> done) override;
    void ActivateAsync(std::function<void(bool activated)> done) override;

    // What the next fetches deliver.
    void SetFetchedValues(std::map<std::string, std::string> values);
    // Makes the next fetch fail with reason (None clears it).
    void FailNextFetch(FetchResult::Failure reason);

private:
    using Values = std::map<std::string, std::string, std::less<>>;
    // Shared with the posted completions, so that one still waiting when the
    // client is replaced or destroyed never touches freed memory.
    struct State {
        Values defaults;
        Values served;
        std::optional<Values> pending;
        Values active;
        FetchResult::Failure nextFailure = FetchResult::Failure::None;
    };

    MainThreadQueue& queue_;
    std::shared_ptr<State> state_;
};

}  // namespace engine
