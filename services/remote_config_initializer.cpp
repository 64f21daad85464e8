/*
 * Brings up remote configuration through a chain of callbacks: dependency check, registration of
 * defaults, fetch, activation, and finally a listener for later updates. Each step starts the next
 * only when its own result allows it, so a failed check means no fetch at all.
 * isRemoteConfigInitialized is set only after an activation that follows a successful fetch.
 * RemoteConfigsManager holds the values for the game and is skipped wherever it doesn't exist.
 */
#include "services/remote_config_initializer.h"

#include <string>

#include "services/remote_configs_manager.h"

namespace {

engine::RemoteConfigClient& Service() { return engine::RemoteConfig::Current().DefaultInstance(); }

std::string Joined(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& key : keys) {
        // The separator goes in only once there is text before it: "a" and "b" give "a, b", and an
        // empty list gives an empty string.
        if (!out.empty()) out += ", ";
        out += key;
    }
    return out;
}

}  // namespace

void RemoteConfigInitializer::Created() {
    instance = this;
    CheckForRemoteDependencies();
    object().KeepAcrossLoads();
}

void RemoteConfigInitializer::CheckForRemoteDependencies() {
    // Continuations hold a weak handle: one arriving after this object is
    // gone does nothing.
    engine::Ref<RemoteConfigInitializer> self(this);
    Service().CheckDependenciesAsync([self](engine::DependencyStatus status) {
        if (!self) return;
        self->dependencyStatus = status;
        // Any other status ends the chain here: app stays null and the flag stays false.
        if (status == engine::DependencyStatus::Available) {
            self->app = &engine::RemoteConfig::Current();
            self->InitializeRemoteServices();
        } else {
            engine::Log::Error("Could not resolve all remote service dependencies: {}",
                               engine::NameOf(status));
        }
    });
}

void RemoteConfigInitializer::InitializeRemoteServices() {
    engine::Log::Info("Enabling data collection.");
    engine::EventAnalytics::Current().SetAnalyticsCollectionEnabled(true);
    // The defaults go in before the fetch starts, because FetchComplete also reads values from the
    // client after a failed fetch.
    if (RemoteConfigsManager::instance) RemoteConfigsManager::instance->SetDefaultRemoteValues();
    FetchDataAsync();
    EnableATTPopUp();
}

void RemoteConfigInitializer::EnableATTPopUp() {
    if (ATTObject) ATTObject->SetActive(true);
}

void RemoteConfigInitializer::FetchRemoteConfig() { FetchDataAsync(); }

void RemoteConfigInitializer::FetchDataAsync() {
    engine::Ref<RemoteConfigInitializer> self(this);
    Service().FetchAsync(std::chrono::seconds(0), [self](engine::FetchResult fetchTask) {
        if (self) self->FetchComplete(fetchTask);
    });
}

// The task's result only decides what is logged. What happens next depends on the client's own
// fetch status, which is checked even for a cancelled task.
void RemoteConfigInitializer::FetchComplete(engine::FetchResult fetchTask) {
    // A device without network is the ordinary case, not a fault of the
    // game: the line is information.
    if (!fetchTask.cancelled) {
        if (!fetchTask.success)
            engine::Log::Info("Fetch encountered an error.");
        else
            engine::Log::Info("Fetch completed successfully!");
    }

    engine::ConfigInfo info = Service().Info();
    using Status = engine::ConfigInfo::LastFetchStatus;
    if (info.lastFetchStatus == Status::Success) {
        engine::Ref<RemoteConfigInitializer> self(this);
        // The bool that activation reports is ignored; either value sets the flag and fills the
        // record.
        Service().ActivateAsync([self, info](bool) {
            if (!self) return;
            self->isRemoteConfigInitialized = true;
            engine::Log::Info("Remote data loaded and ready (last fetch time {}).",
                              engine::FetchTimeText(info.fetchTime));
            // The record is filled only after activation, since fetched values don't take effect
            // in the client before that.
            if (RemoteConfigsManager::instance)
                RemoteConfigsManager::instance->GetValuesFromRemoteConfig();
            self->EnableAutoFetch();
        });
    } else if (info.lastFetchStatus == Status::Failure &&
               info.lastFetchFailureReason == engine::FetchResult::Failure::Error) {
        // The fetch failed, but the record is still filled with what the client holds. The flag
        // isn't set and no listener is added on this path.
        if (RemoteConfigsManager::instance)
            RemoteConfigsManager::instance->GetValuesFromRemoteConfig();
    }
    // Any other failure (invalid, throttled) or a pending fetch: nothing.
}

void RemoteConfigInitializer::EnableAutoFetch() {
    isListeningToRealtimeConfigsUpdateSubscribed = true;
    engine::Ref<RemoteConfigInitializer> self(this);
    // The returned id is kept because the client needs it to remove the listener.
    updateListeners_.push_back(
        Service().AddConfigUpdateListener([self](const engine::ConfigUpdate& args) {
            if (self) self->ConfigUpdateListenerEventHandler(args);
        }));
}

// Removes the newest listener only, and does nothing when there is none.
void RemoteConfigInitializer::DisableAutoFetch() {
    if (updateListeners_.empty()) return;
    Service().RemoveConfigUpdateListener(updateListeners_.back());
    updateListeners_.pop_back();
}

void RemoteConfigInitializer::ConfigUpdateListenerEventHandler(const engine::ConfigUpdate& args) {
    // An update that carries an error is dropped before activation, so the active values stay as
    // they were.
    if (args.error) return;
    engine::Log::Info("Auto-fetch has received a new config. Updated keys: {}",
                      Joined(args.updatedKeys));
    engine::ConfigInfo info = Service().Info();
    // The callback captures only a copy of info and touches no member, so unlike the others it
    // needs no weak handle.
    Service().ActivateAsync([info](bool) {
        engine::Log::Info("Remote data loaded and ready (last fetch time {}).",
                          engine::FetchTimeText(info.fetchTime));
    });
}

// Reads straight from the client, so the log shows the client's values and not the copies in the
// record.
void RemoteConfigInitializer::DisplayData() {
    engine::RemoteConfigClient& service = Service();
    engine::Log::Info("Current Data:");
    engine::Log::Info("Show_int_if_fail: {}", service.GetValue("Show_int_if_fail").BooleanValue());
    engine::Log::Info("int_grace_time: {}", service.GetValue("int_grace_time").LongValue());
    engine::Log::Info("INT_in_stage: {}", service.GetValue("INT_in_stage").BooleanValue());
}

void RemoteConfigInitializer::Destroyed() {
    // An object destroyed before its first activation has no listener and makes no call to the
    // service here.
    if (isListeningToRealtimeConfigsUpdateSubscribed) DisableAutoFetch();
}
