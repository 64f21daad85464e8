// The character shop: sets the prices from the remote settings, marks the
// first character owned, shows each entry's buy button (with its price, and
// pressable only when affordable and the level is reached) or its play
// button, buys, equips, and goes back to the current level. Each button
// check stores the lowest price of a locked character and the number of
// unlocked ones.
#pragma once

#include <cstdint>
#include <vector>

#include "economy/character_attributes.h"
#include "engine/core/core.h"

class ShopManager : public engine::Behaviour {
public:
    std::vector<CharacterAttributes> characterAttributes;  // at least four entries, indices 0 to 3
    std::int32_t lowestUnlockableItemPrice = 0;            // result of the last button check
    std::int32_t totalUnlockedCharacters = 0;              // result of the last button check

    // Lowest price while one is still being looked for, and once everything is bought.
    static constexpr std::int32_t kNoPriceYet = 10000000;

    void Created() override;
    void FirstFrame() override;

    void CheckForButtonActivations();
    // Button handlers, bound with the entry's index.
    void PurchaseCharacter(int i);
    void EquipCharacter(int i);
    void CloseShop();
};
