/*
 * Decides whether the note shows: Created applies the saved flag, then FirstFrame compares the
 * player's level with the limit.
 */
#include "economy/custom_shop_texts.h"

#include <string>

#include "economy/progress_keys.h"
#include "engine/services/services.h"
#include "engine/storage/storage.h"
#include "services/remote_configs_manager.h"

namespace keys = progress_keys;

void CustomShopTexts::Created() { object().SetActive(engine::Save().LoadBool(customTextLabel, true)); }

void CustomShopTexts::FirstFrame() {
    std::int32_t level = defaultValue;
    if (RemoteConfigsManager::instance) {
        const engine::RemoteConfigClient& service = engine::RemoteConfig::Current().DefaultInstance();
        // The casts keep the low 32 bits, so 4294967301 reads as 5.
        level = static_cast<std::int32_t>(static_cast<std::uint32_t>(service.GetValue(remoteConfigStringName).LongValue()));
        if (unlockNotPossibleText) unlockNotPossibleText->text = "Unlockable after level " + std::to_string(level);
    }
    // With a limit of 5 the note hides from level 5 on; the saved flag stays untouched.
    if (engine::Settings().GetInt(keys::LevelDisplayer, keys::kLevelDisplayerAbsent) >= level && isAutoDisableEnabled)
        object().SetActive(false);
}

void CustomShopTexts::DisableCustomTextPermanently() {
    // Saved so that Created hides the note at the next load too.
    engine::Save().SaveBool(customTextLabel, false);
    object().SetActive(false);
}
