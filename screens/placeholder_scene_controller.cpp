#include "screens/placeholder_scene_controller.h"

#include "economy/progress_keys.h"
#include "engine/storage/storage.h"

void PlaceholderSceneController::CloseShop() { LoadCurrentLevel(); }

void PlaceholderSceneController::CloseMysteryLevelShowcaseScene() { LoadCurrentLevel(); }

void PlaceholderSceneController::LoadCurrentLevel() {
    engine::StoredSettings& settings = engine::Settings();
    // Without a stored level (a scene opened straight from a tool) the boot
    // screen decides where to go.
    world().LoadScene(settings.HasKey(progress_keys::Level) ? settings.GetInt(progress_keys::Level) : 0);
}
