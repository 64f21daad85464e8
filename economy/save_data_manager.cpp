/*
 * Moves the economy's progress between memory and two stores: the balance and the gem count go to
 * the stored settings, the rest to the save file. Created fills the cached price, counts and sound
 * switch, and the matching save methods write the store before the field, so both hold the same
 * value. The balance, the gems and the unlock flags have no field here, so their readers ask the
 * store.
 */
#include "economy/save_data_manager.h"

#include "economy/progress_keys.h"
#include "engine/storage/storage.h"

namespace keys = progress_keys;

void SaveDataManager::Created() {
    if (instance && instance.get() != this) {
        world().Destroy(object());
    } else {
        instance = this;
        object().KeepAcrossLoads();
    }
    // Loading here rather than in FirstFrame lets a FirstFrame reader such as ShopIcon find the
    // price in place. A new save gives price 500 and both counts 1.
    engine::SaveFile& save = engine::Save();
    lowestUnlockableItemPrice =
        save.LoadInt(keys::LowestUnlockableItemPrice, keys::kLowestUnlockableItemPriceAbsent);
    totalNumberOfUnlockedCharactersCount = save.LoadInt(
        keys::TotalNumberOfUnlockedCharacters, keys::kTotalNumberOfUnlockedCharactersAbsent);
    totalNumberOfUnlockedMysteryLevels = save.LoadInt(
        keys::TotalNumberOfUnlockedMysteryLevels, keys::kTotalNumberOfUnlockedMysteryLevelsAbsent);
    isAudioEnabled = save.LoadBool(keys::IsAudioEnabled, keys::kIsAudioEnabledAbsent);
}

void SaveDataManager::FirstFrame() { currentCharacterIndex = LoadCharacterInUse(); }

void SaveDataManager::SaveMoney(int amount) { engine::Settings().SetInt(keys::Money, amount); }

// Character 2 becomes "Character2" = 1. The unlocked count is not touched; the shop recounts it in
// CheckForButtonActivations.
void SaveDataManager::SaveUnlockedCharacter(int characterIndex) {
    engine::Save().SaveInt(keys::Character(characterIndex), 1);
}

void SaveDataManager::SaveCharacterInUse(int characterIndex) {
    engine::Save().SaveInt(keys::CharacterInUse, characterIndex);
}

int SaveDataManager::LoadCharacterInUse() {
    return engine::Save().LoadInt(keys::CharacterInUse, keys::kCharacterInUseAbsent);
}

void SaveDataManager::SaveLowestUnlockableItemPrice(int amount) {
    engine::Save().SaveInt(keys::LowestUnlockableItemPrice, amount);
    lowestUnlockableItemPrice = amount;
}

void SaveDataManager::SaveTotalNumberOfUnlockedCharactersCount(int number) {
    engine::Save().SaveInt(keys::TotalNumberOfUnlockedCharacters, number);
    totalNumberOfUnlockedCharactersCount = number;
}

void SaveDataManager::SaveGemCount(int gemCount) { engine::Settings().SetInt(keys::GemCount, gemCount); }

void SaveDataManager::SaveTotalNumberOfUnlockedMysteryLevels(int count) {
    engine::Save().SaveInt(keys::TotalNumberOfUnlockedMysteryLevels, count);
    totalNumberOfUnlockedMysteryLevels = count;
}

// The name is used as the key unchanged, so CheckIfMysteryLevelIsUnlocked must get exactly the
// same string; an unknown one reads as locked.
void SaveDataManager::SaveUnlockedMysteryLevel(std::string_view mysteryLevelName, bool status) {
    engine::Save().SaveBool(mysteryLevelName, status);
}

bool SaveDataManager::CheckIfMysteryLevelIsUnlocked(std::string_view mysteryLevelName) {
    return engine::Save().LoadBool(mysteryLevelName, false);
}

void SaveDataManager::SaveAudioState(bool audioEnabled) {
    engine::Save().SaveBool(keys::IsAudioEnabled, audioEnabled);
    isAudioEnabled = LoadAudioState();
}

bool SaveDataManager::LoadAudioState() {
    return engine::Save().LoadBool(keys::IsAudioEnabled, keys::kIsAudioEnabledAbsent);
}
