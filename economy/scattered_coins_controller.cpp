#include "economy/scattered_coins_controller.h"

#include "services/remote_configs_manager.h"

void ScatteredCoinsController::Created() {
    RemoteConfigsManager* remote = RemoteConfigsManager::instance.get();
    // Without the record the switch keeps its built-in default: off.
    object().SetActive(remote && remote->is_coin_collection_enabled);
}
