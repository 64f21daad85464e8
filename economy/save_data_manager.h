// The one persistent object that wraps the economy's progress keys. It keeps
// four of them cached and offers a save or load operation for each; every
// save writes through to its store at once. Made in the boot scene and kept
// for the whole run; a later copy removes itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/core.h"

class SaveDataManager : public engine::Behaviour {
public:
    // The one live instance.
    static inline engine::Ref<SaveDataManager> instance;

    std::int32_t currentCharacterIndex = 0;  // loaded from "CharacterInUse" at the first frame
    std::int32_t lowestUnlockableItemPrice = 0;             // cached "LowestUnlockableItemPrice"
    std::int32_t totalNumberOfUnlockedCharactersCount = 0;  // cached "TotalNumberOfUnlockedCharacters"
    std::int32_t totalNumberOfUnlockedMysteryLevels = 0;    // cached "TotalNumberOfUnlockedMysteryLevels"
    bool isAudioEnabled = true;                             // cached "isAudioEnabled"

    void Created() override;
    void FirstFrame() override;

    void SaveMoney(int amount);
    void SaveUnlockedCharacter(int characterIndex);
    void SaveCharacterInUse(int characterIndex);
    int LoadCharacterInUse();
    void SaveLowestUnlockableItemPrice(int amount);
    void SaveTotalNumberOfUnlockedCharactersCount(int number);
    void SaveGemCount(int gemCount);
    void SaveTotalNumberOfUnlockedMysteryLevels(int count);
    void SaveUnlockedMysteryLevel(std::string_view mysteryLevelName, bool status);
    bool CheckIfMysteryLevelIsUnlocked(std::string_view mysteryLevelName);
    void SaveAudioState(bool audioEnabled);
    bool LoadAudioState();
};
