// A note in the shop ("Unlockable after level " + a level from the remote
// configuration) that hides itself once the player has reached that level,
// or for good once dismissed. Its own flag lives in the save file under
// customTextLabel (true while the note is to be shown).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class CustomShopTexts : public engine::Behaviour {
public:
    engine::Ref<engine::UiText> unlockNotPossibleText;
    std::int32_t defaultValue = 0;       // the level without the remote configuration
    std::string remoteConfigStringName;  // the remote key holding the level
    bool isAutoDisableEnabled = true;
    std::string customTextLabel;         // save-file key of the note's flag

    void Created() override;
    void FirstFrame() override;
    void DisableCustomTextPermanently();
};
