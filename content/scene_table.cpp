#include "content/scene_table.h"

#include "economy/save_data_manager.h"
#include "services/remote_configs_manager.h"

namespace content {

void BuildBootScene(engine::World& world) {
    world.CreateObject("SaveDataManager").AddComponent<SaveDataManager>();
    // The remote settings record; the remote configuration bootstrap that
    // will share this object keeps it across scene loads.
    engine::SceneObject& remote = world.CreateObject("RemoteConfigInitializer");
    remote.AddComponent<RemoteConfigsManager>();
    remote.KeepAcrossLoads();
}

std::vector<engine::SceneDefinition> SceneTable() { return {{"Boot", BuildBootScene}}; }

}  // namespace content
