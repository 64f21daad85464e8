// Every key the game stores, with its store, its type and the value a reader
// gets when the key is absent. Stored settings hold the economy's balance and
// the level index; the save file holds unlocks, the character in use and the
// sound switch.
#pragma once

#include <string>
#include <string_view>

namespace progress_keys {

// ------------------------------------------------------------ stored settings
inline constexpr std::string_view Money = "Money";                      // int, absent 0; never below 0
inline constexpr std::string_view GemCount = "GemCount";                // int, absent 0
inline constexpr std::string_view ScoreMultiplier = "ScoreMultiplier";  // float, absent 0; last pane passed
inline constexpr std::string_view Level = "level";                      // int, absent until the first level load
inline constexpr std::string_view LevelDisplayer = "levelDisplayer";    // int, absent 0 (showcase reads 2, reminders 3)
inline constexpr std::string_view Profile = "Profile4";                 // int 1, absent on a first run
inline constexpr std::string_view FirstRunMoment = "MysteryLevel1";     // string, decimal moment of the first run
inline constexpr std::string_view SceneIndex = "SceneIndex";            // int, read with 2; last regular level shown

inline constexpr int kMoneyAbsent = 0;
inline constexpr int kGemCountAbsent = 0;
inline constexpr float kScoreMultiplierAbsent = 0.0f;
inline constexpr int kLevelDisplayerAbsent = 0;
inline constexpr int kSceneIndexAbsent = 2;

// ------------------------------------------------------------ save file
inline constexpr std::string_view ReservedLevelCount = "reservedLevelCount";  // int, read with 13
inline constexpr std::string_view CharacterInUse = "CharacterInUse";          // int, absent 0
inline constexpr std::string_view LowestUnlockableItemPrice = "LowestUnlockableItemPrice";  // int, 500
inline constexpr std::string_view TotalNumberOfUnlockedCharacters =
    "TotalNumberOfUnlockedCharacters";  // int, absent 1
inline constexpr std::string_view TotalNumberOfUnlockedMysteryLevels =
    "TotalNumberOfUnlockedMysteryLevels";                        // int, absent 1
inline constexpr std::string_view IsAudioEnabled = "isAudioEnabled";  // bool, absent true
// Also in the save file: one bool per mystery level (absent false), under a
// key its showcase builds from the level's name label and index, and one
// bool per custom shop text under its label (absent true).

inline constexpr int kReservedLevelCountAbsent = 13;
inline constexpr int kCharacterInUseAbsent = 0;
inline constexpr int kLowestUnlockableItemPriceAbsent = 500;
// Stored as the lowest price once every character is unlocked.
inline constexpr int kEverythingUnlockedPrice = 2222222;
inline constexpr int kTotalNumberOfUnlockedCharactersAbsent = 1;
inline constexpr int kTotalNumberOfUnlockedMysteryLevelsAbsent = 1;
inline constexpr bool kIsAudioEnabledAbsent = true;
inline constexpr int kCharacterUnlockedAbsent = 0;

// "Character" + i in decimal: 1 when character i is unlocked (int, absent 0).
inline std::string Character(int index) { return "Character" + std::to_string(index); }

}  // namespace progress_keys
