// The shop's entry for one character: its model, price, buttons and the
// lowest shown level at which it can be bought.
#pragma once

#include <cstdint>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

struct CharacterAttributes {
    engine::Ref<engine::SceneObject> character;                 // the model shown in the shop
    std::int32_t characterValue = 0;                            // price, coins
    engine::Ref<engine::SceneObject> buyCharacterButton;        // carries a button; shown while locked
    engine::Ref<engine::UiText> characterPriceText;             // the price on the buy button
    engine::Ref<engine::SceneObject> playUsingCharacterButton;  // shown once unlocked
    std::int32_t minimumLevelThreshold = 0;                     // lowest "levelDisplayer" that can buy it
};
