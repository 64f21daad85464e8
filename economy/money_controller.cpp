/*
 * Keeps the stored balance and counts the label toward it. Both SetMoney forms write through
 * Store, then run UpdateUI at once or after a delay. The level's earnings are a separate tally:
 * OnCollectCoin and RecieveEarnedCoins leave the balance alone, so crediting it is up to the
 * caller.
 */
#include "economy/money_controller.h"

#include <charconv>

#include "economy/coin_arithmetic.h"
#include "economy/progress_keys.h"
#include "economy/save_data_manager.h"
#include "economy/ui_coin_packs_holder.h"
#include "engine/storage/storage.h"
#include "services/remote_configs_manager.h"

void MoneyController::Created() { Instance = this; }

void MoneyController::FirstFrame() {
    // A missing key marks a first run; SetMoney writes it, so the starting amount is not granted
    // again while the key exists.
    if (!engine::Settings().HasKey(progress_keys::Money)) {
        if (RemoteConfigsManager* remote = RemoteConfigsManager::instance.get())
            MoneyAmountOnStrat = remote->money_on_start;
        SetMoney(MoneyAmountOnStrat);
    }
    UpdateUI();
}

int MoneyController::GetMoney() const {
    return engine::Settings().GetInt(progress_keys::Money, progress_keys::kMoneyAbsent);
}

void MoneyController::Store(int amount) {
    // A negative balance is not stored: -5 becomes 0.
    int value = amount < 0 ? 0 : amount;
    // The saved-progress object lives from the boot scene on; a level played
    // on its own (a test, the simulator) writes the same key directly.
    if (SaveDataManager* save = SaveDataManager::instance.get())
        save->SaveMoney(value);
    else
        engine::Settings().SetInt(progress_keys::Money, value);
}

void MoneyController::SetMoney(int amount) {
    Store(amount);
    UpdateUI();
}

void MoneyController::SetMoney(int amount, float uiUpdateDelay) {
    Store(amount);
    // The balance is already stored; UpdateUI reads it when the delay ends, so changes made
    // meanwhile show too.
    CallAfter(uiUpdateDelay, &MoneyController::UpdateUI);
}

void MoneyController::UpdateUI() {
    if (animator) animator->Play("OnChangeMoneyAmount");
    engine::UiText* label = MoneyDisplayerText.get();
    if (!label) return;
    // The counter starts from the number it shows now.
    int shown = 0;
    const std::string& text = label->text;
    // Text that does not start with a number, or one too large for an int, leaves shown at 0.
    std::from_chars(text.data(), text.data() + text.size(), shown);
    // Shared, because the tween's two functions use the count after this method has returned.
    auto counted = std::make_shared<int>(shown);
    engine::Ref<engine::UiText> target = MoneyDisplayerText;
    updateUISequesnce = engine::tween::NewSequence();
    updateUISequesnce.BindTo(*this);
    // The target is read once, here: with 120 on the label and a balance of 150 it counts from 120
    // to 150.
    updateUISequesnce.Append(engine::tween::To([counted] { return *counted; },
                                               [counted, target](int v) {
                                                   *counted = v;
                                                   if (target) target->text = std::to_string(v);
                                               },
                                               GetMoney(), UpdateMoneyAmountDuration)
                                 .SetEase(UpdateMoneyAmountEase));
}

int MoneyController::RecieveEarnedCoins() {
    if (UICoinPacksHolder* packs = UICoinPacksHolder::Instance.get()) {
        engine::Vec2 start = earnedCoinStartPosition ? earnedCoinStartPosition->ScreenRect().Centre()
                                                     : engine::Vec2(0, 0);
        packs->PlayGetCoinAnimation(start);
    }
    // The tally is returned without being reset, so a second call reports the same coins.
    return earnedMoneyInThisLevel;
}

void MoneyController::OnCollectCoin(int value) {
    earnedMoneyInThisLevel = coins::SaturatingAdd(earnedMoneyInThisLevel, value);
}
