// One mystery level as the showcase lists it: its door, title, texts,
// buttons, price and level requirement.
#pragma once

#include <cstdint>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

struct UnlockablesMysteryLevels {
    std::int32_t mysteryLevelindex = 0;     // per scene; the showcase uses the array position instead
    std::int32_t minLevelToUnlockScene = 0;  // "levelDisplayer" needed before unlocking
    std::int32_t minCoinsToUnlockScene = 0;  // price, coins; the remote prices replace it
    engine::Ref<engine::SceneObject> mysteryDoor;    // covers the level while not revealed
    engine::Ref<engine::UiText> mysteryLevelName;    // the title; its object also names the unlock key
    engine::Ref<engine::UiText> unlockNotPossibleText;
    double timeRemainingInSeconds = 0;              // held; nothing reads it
    engine::Ref<engine::UiText> unlockButtonsText;  // the price on the unlock button
    engine::Ref<engine::UiButton> unlockButton;
    engine::Ref<engine::UiButton> playButton;
    engine::Ref<engine::UiButton> playInstantlyButton;  // always hidden
    bool isUnlocked = false;
    bool isCleared = true;                       // held; nothing reads it
    engine::Ref<engine::SceneObject> audioSource;  // held; nothing reads it

    // Hides the unlock, play and play-instantly buttons and the not-possible text.
    void DisableEverything() {
        for (engine::UiButton* b : {unlockButton.get(), playButton.get(), playInstantlyButton.get()})
            if (b) b->object().SetActive(false);
        if (unlockNotPossibleText) unlockNotPossibleText->object().SetActive(false);
    }
};
