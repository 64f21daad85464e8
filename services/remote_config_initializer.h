// The persistent bootstrap of the remote services. Made in the boot scene on
// the object of the remote settings record and kept for the whole run: it
// checks that the remote configuration client can run, switches on the
// second analytics service's collection, registers the record's defaults,
// fetches and activates the configuration, fills the record, and then
// listens for configuration updates. Its flag tells the game whether a
// fetched configuration is active; the second analytics service is used only
// while it is set.
#pragma once

#include "engine/core/core.h"
#include "engine/services/services.h"

class RemoteConfigInitializer : public engine::Behaviour {
public:
    static inline engine::Ref<RemoteConfigInitializer> instance;

    // The tracking-permission prompt; activating it shows the prompt. Made
    // only on iOS, so elsewhere EnableATTPopUp does nothing.
    engine::Ref<engine::SceneObject> ATTObject;
    engine::DependencyStatus dependencyStatus = engine::DependencyStatus::UnavailableOther;
    engine::RemoteConfig* app = nullptr;  // set when the dependency check succeeds
    bool isRemoteConfigInitialized = false;  // once true, true for the run
    bool isListeningToRealtimeConfigsUpdateSubscribed = false;

    void Created() override;
    void Destroyed() override;

    void CheckForRemoteDependencies();
    void EnableATTPopUp();
    void FetchRemoteConfig();
    void FetchDataAsync();
    void EnableAutoFetch();
    void DisableAutoFetch();
    void DisplayData();

private:
    void InitializeRemoteServices();
    void FetchComplete(engine::FetchResult fetchTask);
    void ConfigUpdateListenerEventHandler(const engine::ConfigUpdate& args);

    std::vector<int> updateListeners_;  // one per EnableAutoFetch
};
