/*
 * Sets the icon and its badge from the stored level number and the saved unlock total, once at the
 * first frame and again whenever the check is called.
 */
#include "mystery/mystery_level_button_icon.h"

#include "economy/progress_keys.h"
#include "engine/services/services.h"
#include "engine/storage/storage.h"
#include "mystery/mystery_levels_manager.h"
#include "services/remote_configs_manager.h"

namespace keys = progress_keys;

void MysteryLevelButtonIcon::Created() { instance = this; }

void MysteryLevelButtonIcon::FirstFrame() {
    if (RemoteConfigsManager* r = RemoteConfigsManager::instance.get())
        mysterylevelsbutton_grace_level = r->mysterylevelsbutton_grace_level;
    if (engine::Settings().GetInt(keys::LevelDisplayer, keys::kLevelDisplayerAbsent) <= 2) DisableShopIcon();
    CheckIfPlayerCanUnlockMysteryLevels();
}

void MysteryLevelButtonIcon::CheckIfPlayerCanUnlockMysteryLevels() {
    const int level = engine::Settings().GetInt(keys::LevelDisplayer, keys::kLevelDisplayerAbsent);
    const int t = MysteryLevelsManager::UnlockCount();
    // Level 3 shows the badge whatever the total is, and returns before the analytics event.
    if (level == 3) {
        if (indicator) indicator->SetActive(true);
        return;
    }
    // Each unlock raises the saved total by one. At level 25 a total of 2 shows the badge and 3
    // hides it.
    if ((level >= 10 && t < 2) || (level >= 20 && t < 3) || (level >= 30 && t < 4)) {
        if (indicator) indicator->SetActive(true);
        engine::DesignAnalytics::Current().NewDesignEvent("MysteryLevelIndicatorIconAppeared");
    } else if (indicator) {
        indicator->SetActive(false);
    }
}

void MysteryLevelButtonIcon::EnableShopIcon() { object().SetActive(true); }

// Deactivates the object this behaviour sits on; FirstFrame still goes on to the badge check after
// calling it.
void MysteryLevelButtonIcon::DisableShopIcon() { object().SetActive(false); }
