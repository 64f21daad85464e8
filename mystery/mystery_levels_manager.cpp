/*
 * Runs the showcase where mystery levels are bought with coins. Created takes prices from the
 * remote settings and reads which levels are unlocked, then FirstFrame works out the next unlock
 * total and sets up the buttons. UnlockMysteryLevel charges the price, saves the result and
 * refreshes the buttons. Money, unlock flags and gems go through their live manager when there is
 * one and otherwise straight to storage, so the scene also works without those managers.
 */
#include "mystery/mystery_levels_manager.h"

#include "economy/money_controller.h"
#include "economy/progress_keys.h"
#include "economy/save_data_manager.h"
#include "engine/services/services.h"
#include "engine/storage/storage.h"
#include "services/remote_configs_manager.h"

namespace keys = progress_keys;

namespace {

constexpr int kShowcaseLevelDisplayerAbsent = 2;  // what the showcase reads without a stored level number

int Money() {
    if (MoneyController* m = MoneyController::Instance.get()) return m->GetMoney();
    return engine::Settings().GetInt(keys::Money, keys::kMoneyAbsent);
}

}  // namespace

// Builds the save key from the label's object name and the index: an object named Forest at index
// 1 gives "Forest (UiText)1", and a missing label gives "1". Renaming that object or reordering
// the levels changes the key, and earlier unlocks are then no longer found.
std::string MysteryLevelsManager::UnlockKey(int i) const {
    const auto& levels = unlockablesMysteryLevels;
    const engine::UiText* label =
        i >= 0 && i < static_cast<int>(levels.size()) ? levels[static_cast<std::size_t>(i)].mysteryLevelName.get() : nullptr;
    return (label ? label->object().name + " (UiText)" : std::string()) + std::to_string(i);
}

// The saved total goes up by one with each unlock; the level button's badge reads it too.
int MysteryLevelsManager::UnlockCount() {
    if (SaveDataManager* s = SaveDataManager::instance.get()) return s->totalNumberOfUnlockedMysteryLevels;
    return engine::Save().LoadInt(keys::TotalNumberOfUnlockedMysteryLevels, keys::kTotalNumberOfUnlockedMysteryLevelsAbsent);
}

// Prices have to be set before the second loop, which writes them on the buttons. Without remote
// settings, or past the third level, a level keeps the price it already had.
void MysteryLevelsManager::Created() {
    if (RemoteConfigsManager* r = RemoteConfigsManager::instance.get()) {
        const std::int32_t prices[] = {r->first_mysterylevel_price, r->second_mysterylevel_price,
                                       r->third_mysterylevel_price};
        for (std::size_t i = 0; i < 3 && i < unlockablesMysteryLevels.size(); ++i)
            unlockablesMysteryLevels[i].minCoinsToUnlockScene = prices[i];
    }
    for (std::size_t i = 0; i < unlockablesMysteryLevels.size(); ++i) {
        UnlockablesMysteryLevels& level = unlockablesMysteryLevels[i];
        std::string key = UnlockKey(static_cast<int>(i));
        level.isUnlocked = SaveDataManager::instance ? SaveDataManager::instance->CheckIfMysteryLevelIsUnlocked(key)
                                                     : engine::Save().LoadBool(key, false);
        if (level.unlockButtonsText) level.unlockButtonsText->text = std::to_string(level.minCoinsToUnlockScene);
    }
}

void MysteryLevelsManager::FirstFrame() {
    // This is the total that the next unlock will save: with 2 stored it is 3, and after that
    // unlock it becomes 4.
    maxUnlockableMysteryLevels = UnlockCount() + 1;
    InitializeButtonStates();
}

void MysteryLevelsManager::InitializeButtonStates() {
    // Everything is switched off first because the update below opens doors but does not close
    // them. Levels after the third stay as DisableEverything leaves them.
    for (UnlockablesMysteryLevels& level : unlockablesMysteryLevels) level.DisableEverything();
    for (int i = 0; i < 3 && i < static_cast<int>(unlockablesMysteryLevels.size()); ++i) UpdateMysteryLevelButtons(i);
}

// Shows one level in one of four states: unlocked, ready to buy, too few coins, or player level
// too low. The level number is tested before the coins, so a player short of both sees the level
// message. With level 12 reached, 10 required, a price of 500 and 300 coins, the text is about
// coins.
void MysteryLevelsManager::UpdateMysteryLevelButtons(int i) {
    if (i < 0 || i >= static_cast<int>(unlockablesMysteryLevels.size())) return;
    auto show = [](auto& ref, bool shown) {
        if (ref) ref->object().SetActive(shown);
    };
    UnlockablesMysteryLevels& level = unlockablesMysteryLevels[static_cast<std::size_t>(i)];
    show(level.playInstantlyButton, false);
    if (level.isUnlocked) {
        show(level.unlockNotPossibleText, false);
        if (level.mysteryDoor) level.mysteryDoor->SetActive(false);
        show(level.unlockButton, false);
        show(level.playButton, true);
        return;
    }
    // The door: the first is always open, each other opens once the one before is unlocked.
    if (level.mysteryDoor) {
        // Testing i == 0 first also keeps the index i - 1 from going below zero.
        bool open = i == 0 || unlockablesMysteryLevels[static_cast<std::size_t>(i - 1)].isUnlocked;
        if (open) level.mysteryDoor->SetActive(false);
    }
    show(level.unlockButton, true);
    int reached = engine::Settings().GetInt(keys::LevelDisplayer, kShowcaseLevelDisplayerAbsent);
    if (reached >= level.minLevelToUnlockScene) {
        if (Money() < level.minCoinsToUnlockScene) {
            show(level.unlockNotPossibleText, true);
            if (level.unlockNotPossibleText) level.unlockNotPossibleText->text = "Not enough coins available.";
            if (level.unlockButton) level.unlockButton->interactable = false;
        } else {
            show(level.unlockNotPossibleText, false);
            if (level.unlockButton) level.unlockButton->interactable = true;
        }
    } else {
        if (level.unlockButton) level.unlockButton->interactable = false;
        show(level.unlockNotPossibleText, true);
        if (level.unlockNotPossibleText)
            level.unlockNotPossibleText->text = "Unlockable after level " + std::to_string(level.minLevelToUnlockScene);
    }
}

// Marks the level unlocked, takes the price, stores the flag and the new total, and then refreshes
// the showcase. An index out of range is logged and changes nothing.
void MysteryLevelsManager::UnlockMysteryLevel(int i) {
    if (i < 0 || i >= static_cast<int>(unlockablesMysteryLevels.size())) {
        engine::Log::Error("UnlockMysteryLevel({}): the showcase has {} levels", i, unlockablesMysteryLevels.size());
        return;
    }
    UnlockablesMysteryLevels& level = unlockablesMysteryLevels[static_cast<std::size_t>(i)];
    level.isUnlocked = true;
    engine::DesignEvent("MysteryLevel_Unlocked:MysteryLevelIndex_" + std::to_string(i) + ":" +
                std::to_string(engine::Settings().GetInt(keys::LevelDisplayer, kShowcaseLevelDisplayerAbsent)));
    if (MoneyController* m = MoneyController::Instance.get())
        m->SetMoney(m->GetMoney() - level.minCoinsToUnlockScene);
    else
        engine::Settings().SetInt(keys::Money, std::max(0, Money() - level.minCoinsToUnlockScene));
    // Must be the same key that Created looks up, or the unlock would be lost the next time the
    // showcase opens.
    std::string key = UnlockKey(i);
    if (SaveDataManager* s = SaveDataManager::instance.get()) {
        s->SaveUnlockedMysteryLevel(key, true);
        s->SaveTotalNumberOfUnlockedMysteryLevels(maxUnlockableMysteryLevels);
    } else {
        engine::Save().SaveBool(key, true);
        engine::Save().SaveInt(keys::TotalNumberOfUnlockedMysteryLevels, maxUnlockableMysteryLevels);
    }
    // Raised after saving, because the value just stored is the total that includes this level.
    maxUnlockableMysteryLevels += 1;
    // The whole showcase is refreshed, since this unlock opens the next door and the smaller
    // balance may put other levels out of reach.
    InitializeButtonStates();
}

void MysteryLevelsManager::LoadSpecificLevel(int levelIndex) { world().LoadScene(levelIndex); }

void MysteryLevelsManager::CloseMysteryLevelShowcaseScene() {
    engine::DesignEvent("Closed_MysteryLevelsShowcaseScene");
    // Without a stored level, the player goes to the scene whose number equals the reserved level
    // count.
    int first = engine::Save().LoadInt(keys::ReservedLevelCount, keys::kReservedLevelCountAbsent);
    world().LoadScene(engine::Settings().GetInt(keys::Level, first));
}

void MysteryLevelsManager::UnlockLevelWithGems(int /*levelIndex*/, int gemsToSpend) {
    gemCount -= gemsToSpend;
    if (SaveDataManager* s = SaveDataManager::instance.get())
        s->SaveGemCount(gemCount);
    else
        engine::Settings().SetInt(keys::GemCount, gemCount);
    // Raised after the new gem count has been handed to storage, so listeners run once the
    // spending is recorded.
    if (OnSpendingGems.Count() > 0) OnSpendingGems.Raise();
}
