/*
 * Decides once, at the first frame, whether the player can afford a locked character, from the
 * stored balance and the lowest price that SaveDataManager holds.
 */
#include "economy/shop_icon.h"

#include "economy/progress_keys.h"
#include "economy/save_data_manager.h"
#include "engine/services/services.h"
#include "engine/storage/storage.h"
#include "services/remote_configs_manager.h"

namespace keys = progress_keys;

void ShopIcon::Created() { instance = this; }

void ShopIcon::FirstFrame() {
    if (RemoteConfigsManager* r = RemoteConfigsManager::instance.get()) shopbutton_grace_level = r->shopbutton_grace_level;
    DisableShopIcon();
    int lowest = SaveDataManager::instance ? SaveDataManager::instance->lowestUnlockableItemPrice
                                           : keys::kLowestUnlockableItemPriceAbsent;
    // A balance equal to the price counts as enough: 500 against 500 lights the indicator, 499
    // does not. Once every character is unlocked the price is 2222222, which keeps it dark for
    // smaller balances.
    if (engine::Settings().GetInt(keys::Money, keys::kMoneyAbsent) < lowest) {
        if (indicator) indicator->SetActive(false);
    } else {
        if (indicator) indicator->SetActive(true);
        engine::DesignAnalytics::Current().NewDesignEvent("ShopIndicatorIconAppeared");
    }
}

void ShopIcon::EnableShopIcon() { object().SetActive(true); }

void ShopIcon::DisableShopIcon() { object().SetActive(false); }
