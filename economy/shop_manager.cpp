/*
 * Runs the character shop on per-character unlock flags in the save file and the balance in the
 * stored settings. Created sets the prices, then FirstFrame marks the first character owned and
 * runs CheckForButtonActivations, which derives the buttons, the lowest price and the unlocked
 * count from the stores. A purchase changes the stores and runs that check again, while equipping
 * stores the choice and leaves through CloseShop.
 */
#include "economy/shop_manager.h"

#include <string>

#include "economy/money_controller.h"
#include "economy/progress_keys.h"
#include "economy/save_data_manager.h"
#include "engine/services/services.h"
#include "engine/storage/storage.h"
#include "services/remote_configs_manager.h"

namespace keys = progress_keys;

namespace {

// Reads 0 before the key is first written, so entries with a threshold above 0 are not yet
// pressable.
int LevelDisplayer() { return engine::Settings().GetInt(keys::LevelDisplayer, keys::kLevelDisplayerAbsent); }

}  // namespace

void ShopManager::Created() {
    if (!characterAttributes.empty()) characterAttributes[0].characterValue = 0;
    // The record lives from the boot scene on; a shop opened without it
    // (a tool, a test) keeps the scene's prices instead of failing.
    RemoteConfigsManager* r = RemoteConfigsManager::instance.get();
    if (!r) {
        engine::Log::Error("the shop found no remote settings record; it keeps the scene's prices");
        return;
    }
    const std::int32_t prices[] = {r->second_character_price, r->third_character_price, r->fourth_character_price};
    // Entry 0 is free and has no remote price, hence the shift by one: entry 1 takes prices[0],
    // entry 3 takes prices[2]. Entries from index 4 on keep the scene's price.
    for (std::size_t i = 1; i < 4 && i < characterAttributes.size(); ++i) characterAttributes[i].characterValue = prices[i - 1];
    if (characterAttributes.size() > 3) characterAttributes[3].minimumLevelThreshold = r->fourth_character_grace_level;
}

void ShopManager::FirstFrame() {
    // Must come before the button check, which would otherwise offer the first character for sale
    // on a new save and leave it out of the count.
    engine::Save().SaveInt(keys::Character(0), 1);  // the first character is always owned
    CheckForButtonActivations();
}

void ShopManager::CheckForButtonActivations() {
    SaveDataManager* save = SaveDataManager::instance.get();
    std::int32_t lowest = kNoPriceYet;
    std::int32_t unlocked = 0;
    // Clears the price from the previous check, so that it cannot survive when no locked character
    // costs less than kNoPriceYet.
    if (save) save->SaveLowestUnlockableItemPrice(kNoPriceYet);
    const int money = engine::Settings().GetInt(keys::Money, keys::kMoneyAbsent);
    const int level = LevelDisplayer();
    for (std::size_t i = 0; i < characterAttributes.size(); ++i) {
        CharacterAttributes& c = characterAttributes[i];
        if (engine::Save().LoadInt(keys::Character(static_cast<int>(i)), keys::kCharacterUnlockedAbsent) == 1) {
            if (c.playUsingCharacterButton) c.playUsingCharacterButton->SetActive(true);
            if (c.buyCharacterButton) c.buyCharacterButton->SetActive(false);
            ++unlocked;
            continue;
        }
        if (c.playUsingCharacterButton) c.playUsingCharacterButton->SetActive(false);
        if (c.characterPriceText) c.characterPriceText->text = std::to_string(c.characterValue);
        if (c.buyCharacterButton) {
            c.buyCharacterButton->SetActive(true);
            if (auto* button = c.buyCharacterButton->GetComponent<engine::UiButton>())
                button->interactable = money >= c.characterValue && level >= c.minimumLevelThreshold;
        }
        // Only the price counts here, not the level threshold. With locked prices 1500, 1000 and
        // 1200, lowest goes from 10000000 to 1500 to 1000 and stays there.
        if (c.characterValue < lowest) {
            lowest = c.characterValue;
            if (save) save->SaveLowestUnlockableItemPrice(lowest);
        }
    }
    // No locked entry is left to give a price, so a very high one is stored to keep the shop
    // indicator from lighting at ordinary balances. An empty list also ends here, as 0 equals 0.
    if (unlocked == static_cast<std::int32_t>(characterAttributes.size())) {
        lowest = keys::kEverythingUnlockedPrice;
        if (save) save->SaveLowestUnlockableItemPrice(keys::kEverythingUnlockedPrice);
    }
    if (save) save->SaveTotalNumberOfUnlockedCharactersCount(unlocked);
    lowestUnlockableItemPrice = lowest;
    totalUnlockedCharacters = unlocked;
}

// Expects an entry whose buy button is pressable: the balance and level conditions are tested in
// CheckForButtonActivations, not here.
void ShopManager::PurchaseCharacter(int i) {
    if (i < 0 || i >= static_cast<int>(characterAttributes.size())) {
        engine::Log::Error("PurchaseCharacter({}): the shop has {} characters", i, characterAttributes.size());
        return;
    }
    engine::DesignEvent("Character_Unlocked:CharacterIndex_" + std::to_string(i) + ":" + std::to_string(LevelDisplayer()));
    if (MoneyController* money = MoneyController::Instance.get())
        money->SetMoney(money->GetMoney() - characterAttributes[static_cast<std::size_t>(i)].characterValue);
    if (SaveDataManager* save = SaveDataManager::instance.get()) save->SaveUnlockedCharacter(i);
    // Both stores are already updated, so this check sees the new state. With 1200 coins and a
    // price of 1000, 200 remain, and a character at 500 loses its pressable button.
    CheckForButtonActivations();
}

void ShopManager::EquipCharacter(int i) {
    if (i < 0 || i >= static_cast<int>(characterAttributes.size())) {
        engine::Log::Error("EquipCharacter({}): the shop has {} characters", i, characterAttributes.size());
        return;
    }
    // Stored before CloseShop starts the scene load, so the next scene can read the new choice.
    if (SaveDataManager* save = SaveDataManager::instance.get()) save->SaveCharacterInUse(i);
    engine::DesignEvent("CharacterEquipped:CharacterIndex_" + std::to_string(i));
    CloseShop();
}

void ShopManager::CloseShop() {
    engine::DesignEvent("Closed_Shop");
    // Before any level was ever loaded there is no "level": the first regular level then.
    int first = engine::Save().LoadInt(keys::ReservedLevelCount, keys::kReservedLevelCountAbsent);
    // With neither key stored, this loads scene 13.
    world().LoadScene(engine::Settings().GetInt(keys::Level, first));
}
