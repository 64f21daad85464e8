// The remote-configuration client that runs inside the game, with no server
// behind it: until something hands it values to serve (SetFetchedValues, as
// the simulator's --remote does, or a test), every fetch fails with the
// reason Error, as on a device without network. Tests also use it to make
// fetches fail, updates arrive and the dependency check say no.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "engine/services/remote_config_client.h"
#include "engine/services/remote_value_table.h"

namespace engine {

class InProcessRemoteConfig : public RemoteConfigClient {
public:
    using RemoteConfigClient::FetchAsync;

    // Completions are posted to queue, which must outlive them (the world's).
    explicit InProcessRemoteConfig(MainThreadQueue& queue);

    void CheckDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    // Defaults take effect at once; done runs at the start of the next frame.
    void SetDefaultsAsync(DefaultsMap defaults, std::function<void()> done) override;
    RemoteValue GetValue(std::string_view key) const override;
    // The values set by SetFetchedValues become the pending set when done
    // runs (a failed fetch leaves the pending set as it was). The cache age
    // is not looked at: there is nothing to save by skipping a fetch here.
    void FetchAsync(std::chrono::seconds minimumCacheAge,
                    std::function<void(FetchResult)> done) override;
    void ActivateAsync(std::function<void(bool activated)> done) override;
    ConfigInfo Info() const override;
    int AddConfigUpdateListener(std::function<void(const ConfigUpdate&)> listener) override;
    void RemoveConfigUpdateListener(int id) override;

    // What the next fetches deliver; from now on fetches succeed.
    void SetFetchedValues(std::map<std::string, std::string> values);
    // Makes the next fetch fail with reason (None clears it).
    void FailNextFetch(FetchResult::Failure reason);
    // What the dependency check answers (Available unless set).
    void SetDependencyStatus(DependencyStatus status);
    // An update of these values arrives at the next frame: they are served
    // and pending, and the listeners get the keys that changed.
    void PushConfigUpdate(std::map<std::string, std::string> values);
    // An update that failed arrives at the next frame.
    void PushFailedConfigUpdate();

private:
    using Values = RemoteValueTable::Values;
    // Shared with the posted completions, so that one still waiting when the
    // client is replaced or destroyed never touches freed memory.
    struct State {
        RemoteValueTable values;
        std::optional<Values> served;  // empty: no server
        FetchResult::Failure nextFailure = FetchResult::Failure::None;
        DependencyStatus dependencies = DependencyStatus::Available;
        ConfigInfo info;
        std::vector<std::pair<int, std::function<void(const ConfigUpdate&)>>> listeners;
        int nextListener = 1;
    };
    static void Notify(const std::shared_ptr<State>& state, const ConfigUpdate& update);

    MainThreadQueue& queue_;
    std::shared_ptr<State> state_;
};

}  // namespace engine
