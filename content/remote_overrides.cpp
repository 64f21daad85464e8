#include "content/remote_overrides.h"

#include <map>

#include "engine/services/services.h"
#include "services/remote_configs_manager.h"

namespace content {

bool MakeRemoteRecord(engine::World& world, const std::vector<std::pair<std::string, std::string>>& remote,
                      std::string& error) {
    engine::SceneObject& object = world.CreateObject("RemoteConfigInitializer");
    object.KeepAcrossLoads();
    auto& record = object.AddComponent<RemoteConfigsManager>();
    record.SetDefaultRemoteValues();
    auto& service = engine::RemoteConfig::Current().DefaultInstance();
    for (auto& [key, value] : remote) {
        if (service.GetValue(key).source() == engine::RemoteValue::Source::Static) {
            error = "--remote " + key + ": no remote setting of that name";
            return false;
        }
    }
    if (remote.empty()) return true;
    std::map<std::string, std::string> values(remote.begin(), remote.end());
    if (auto* inProcess = dynamic_cast<engine::InProcessRemoteConfig*>(&service)) inProcess->SetFetchedValues(values);
    service.FetchAsync([](engine::FetchResult) {});
    world.mainThread().Drain();
    service.ActivateAsync([](bool) {});
    world.mainThread().Drain();
    record.GetValuesFromRemoteConfig();
    return true;
}

}  // namespace content
