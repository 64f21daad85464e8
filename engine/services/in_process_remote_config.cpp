/*
 * Serves remote configuration from memory, with a shared State as the only store. SetFetchedValues
 * fills served, a fetch copies served into the table's pending set, and ActivateAsync asks the
 * table to make it active. The completions capture the State pointer rather than this, so they
 * stay valid after the client is gone. Fetches, activations and pushed updates do their work when
 * the queue runs them, while defaults, listeners and the test settings change at once.
 */
#include "engine/services/in_process_remote_config.h"

namespace engine {

InProcessRemoteConfig::InProcessRemoteConfig(MainThreadQueue& queue)
    : queue_(queue), state_(std::make_shared<State>()) {}

void InProcessRemoteConfig::CheckDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // The status is captured at the call, so a SetDependencyStatus made before the callback runs
    // does not alter this answer.
    queue_.Post([status = state_->dependencies, done = std::move(done)] {
        if (done) done(status);
    });
}

void InProcessRemoteConfig::SetDefaultsAsync(DefaultsMap defaults, std::function<void()> done) {
    state_->values.SetDefaults(std::move(defaults));
    queue_.Post([done = std::move(done)] {
        if (done) done();
    });
}

RemoteValue InProcessRemoteConfig::GetValue(std::string_view key) const {
    return state_->values.Get(key);
}

void InProcessRemoteConfig::FetchAsync(std::chrono::seconds /*minimumCacheAge*/,
                                       std::function<void(FetchResult)> done) {
    // The outcome is decided when the queue runs this, not at the call: values or a failure set in
    // between still count.
    queue_.Post([state = state_, done = std::move(done)] {
        FetchResult result;
        FetchResult::Failure failure = state->nextFailure;
        // A forced failure is used up by one fetch; the next one depends on served again.
        state->nextFailure = FetchResult::Failure::None;
        // An empty optional means no server, whereas a served map with no entries is a successful
        // fetch of nothing.
        if (failure == FetchResult::Failure::None && !state->served)
            failure = FetchResult::Failure::Error;  // no server to ask
        // Pending and fetchTime are left alone on failure, so Info keeps the time of the last
        // success.
        if (failure != FetchResult::Failure::None) {
            result = {false, failure};
            state->info.lastFetchStatus = ConfigInfo::LastFetchStatus::Failure;
            state->info.lastFetchFailureReason = failure;
        } else {
            state->values.pending = state->served;
            result = {true, FetchResult::Failure::None};
            state->info.lastFetchStatus = ConfigInfo::LastFetchStatus::Success;
            state->info.lastFetchFailureReason = FetchResult::Failure::None;
            state->info.fetchTime = std::chrono::system_clock::now();
        }
        if (done) done(result);
    });
}

void InProcessRemoteConfig::ActivateAsync(std::function<void(bool activated)> done) {
    queue_.Post([state = state_, done = std::move(done)] {
        const bool changed = state->values.Activate();
        if (done) done(changed);
    });
}

ConfigInfo InProcessRemoteConfig::Info() const { return state_->info; }

int InProcessRemoteConfig::AddConfigUpdateListener(
    std::function<void(const ConfigUpdate&)> listener) {
    // Ids count up from 1 and are not reused, so a stale id cannot remove a later listener.
    int id = state_->nextListener++;
    state_->listeners.emplace_back(id, std::move(listener));
    return id;
}

void InProcessRemoteConfig::RemoveConfigUpdateListener(int id) {
    auto& list = state_->listeners;
    std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
}

void InProcessRemoteConfig::Notify(const std::shared_ptr<State>& state,
                                   const ConfigUpdate& update) {
    // Working on the copy also means that a listener removed during this round is still called in
    // it.
    auto listeners = state->listeners;  // a listener may add or remove listeners
    for (auto& [id, listener] : listeners)
        if (listener) listener(update);
}

void InProcessRemoteConfig::SetFetchedValues(std::map<std::string, std::string> values) {
    // Replaces the whole served set; keys missing from values are gone at the next fetch.
    state_->served =
        Values(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
}

void InProcessRemoteConfig::FailNextFetch(FetchResult::Failure reason) {
    state_->nextFailure = reason;
}

void InProcessRemoteConfig::SetDependencyStatus(DependencyStatus status) {
    state_->dependencies = status;
}

void InProcessRemoteConfig::PushConfigUpdate(std::map<std::string, std::string> values) {
    queue_.Post([state = state_, values = std::move(values)] {
        Values next = state->served.value_or(Values{});
        ConfigUpdate update;
        // Merges into what is served and reports real changes only: with a=1, b=2 served, pushing
        // a=1, b=3 lists just b and keeps a.
        for (auto& [key, value] : values) {
            auto it = next.find(key);
            if (it != next.end() && it->second == value) continue;
            next.insert_or_assign(key, value);
            update.updatedKeys.push_back(key);
        }
        // Served is updated too, so a later fetch delivers the same values instead of undoing the
        // push.
        state->served = next;
        state->values.pending = std::move(next);
        state->info.lastFetchStatus = ConfigInfo::LastFetchStatus::Success;
        state->info.lastFetchFailureReason = FetchResult::Failure::None;
        state->info.fetchTime = std::chrono::system_clock::now();
        Notify(state, update);
    });
}

void InProcessRemoteConfig::PushFailedConfigUpdate() {
    queue_.Post([state = state_] { Notify(state, ConfigUpdate{true, {}}); });
}

}  // namespace engine
