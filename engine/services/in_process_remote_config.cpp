#include "engine/services/in_process_remote_config.h"

namespace engine {

InProcessRemoteConfig::InProcessRemoteConfig(MainThreadQueue& queue)
    : queue_(queue), state_(std::make_shared<State>()) {}

void InProcessRemoteConfig::SetDefaultsAsync(DefaultsMap defaults, std::function<void()> done) {
    Values made;
    for (auto& [key, value] : defaults) made.insert_or_assign(std::move(key), TextOf(value));
    state_->defaults = std::move(made);
    queue_.Post([done = std::move(done)] {
        if (done) done();
    });
}

RemoteValue InProcessRemoteConfig::GetValue(std::string_view key) const {
    if (auto it = state_->active.find(key); it != state_->active.end())
        return RemoteValue(it->second, RemoteValue::Source::Remote);
    if (auto it = state_->defaults.find(key); it != state_->defaults.end())
        return RemoteValue(it->second, RemoteValue::Source::Default);
    return RemoteValue();
}

void InProcessRemoteConfig::FetchAsync(std::function<void(FetchResult)> done) {
    queue_.Post([state = state_, done = std::move(done)] {
        FetchResult result;
        if (state->nextFailure != FetchResult::Failure::None) {
            result = {false, state->nextFailure};
            state->nextFailure = FetchResult::Failure::None;
        } else {
            state->pending = state->served;
            result = {true, FetchResult::Failure::None};
        }
        if (done) done(result);
    });
}

void InProcessRemoteConfig::ActivateAsync(std::function<void(bool activated)> done) {
    queue_.Post([state = state_, done = std::move(done)] {
        bool changed = false;
        if (state->pending) {
            changed = *state->pending != state->active;
            state->active = std::move(*state->pending);
            state->pending.reset();
        }
        if (done) done(changed);
    });
}

void InProcessRemoteConfig::SetFetchedValues(std::map<std::string, std::string> values) {
    state_->served =
        Values(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
}

void InProcessRemoteConfig::FailNextFetch(FetchResult::Failure reason) {
    state_->nextFailure = reason;
}

}  // namespace engine
