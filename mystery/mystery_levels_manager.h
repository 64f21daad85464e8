// The mystery levels showcase: three bonus levels, each behind a door until
// the one before it is unlocked (the first is always revealed), each
// unlocked once for coins after a level number is reached, then played from
// here. The door order is only what the player sees: the level requirement
// and the price decide alone whether a level can be unlocked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "mystery/unlockables_mystery_levels.h"

class MysteryLevelsManager : public engine::Behaviour {
public:
    std::int32_t gemCount = 0;  // starts at 0 in every visit
    std::int32_t coinCount = 0;  // held; nothing reads it
    std::int32_t maxUnlockableMysteryLevels = 0;  // the unlock count the next unlock stores
    std::vector<UnlockablesMysteryLevels> unlockablesMysteryLevels;  // exactly three, positions 0, 1, 2
    std::int32_t totalNumberOfUnlockedMysteryLevels = 0;  // held; the saved-progress manager's count is used

    // Raised after gems are spent.
    static inline engine::Event OnSpendingGems;

    void Created() override;
    void FirstFrame() override;

    // Button handlers.
    void UnlockMysteryLevel(int mysteryLevelIndex);
    void LoadSpecificLevel(int levelIndex);
    void CloseMysteryLevelShowcaseScene();
    void UnlockLevelWithGems(int levelIndex, int gemsToSpend);
    void InitializeButtonStates();
    void UpdateMysteryLevelButtons(int mysteryLevelIndex);

    // The save-file key of position i's unlock flag: the title label's text
    // form followed by i ("MysteryLevelName (UiText)0"); i alone without a label.
    std::string UnlockKey(int i) const;
    // "TotalNumberOfUnlockedMysteryLevels": 1 plus the number unlocked.
    static int UnlockCount();
};
