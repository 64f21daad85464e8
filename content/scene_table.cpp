#include "content/scene_table.h"

#include "economy/save_data_manager.h"
#include "engine/services/services.h"
#include "services/android_review_manager.h"
#include "services/in_app_review_manager.h"
#include "services/ios_review_manager.h"
#include "services/remote_config_initializer.h"
#include "services/remote_configs_manager.h"

namespace content {

void BuildBootScene(engine::World& world) {
    world.CreateObject("SaveDataManager").AddComponent<SaveDataManager>();
    // The remote settings record and the remote configuration bootstrap,
    // which keeps their object across scene loads.
    engine::SceneObject& remote = world.CreateObject("RemoteConfigInitializer");
    remote.AddComponent<RemoteConfigsManager>();
    remote.AddComponent<RemoteConfigInitializer>();
    // The review prompts: the manager kept across loads, its entry point and
    // the iOS placeholder.
    engine::SceneObject& review = world.CreateObject("ReviewManager");
    review.AddComponent<AndroidReviewManager>();
    review.AddComponent<InAppReviewManager>();
    review.AddComponent<IOSReviewManager>();
    engine::ReviewService::Current().appName = "Tumbleroll";
}

std::vector<engine::SceneDefinition> SceneTable() { return {{"Boot", BuildBootScene}}; }

}  // namespace content
