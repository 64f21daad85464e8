// The player's coin balance: it changes it and shows it. Every change goes
// through SetMoney, which stores the new value at once ("Money" in the stored
// settings, through SaveDataManager) and counts the displayed number towards
// it. It also keeps the coins collected on the course in this level and
// starts the coins-fly-to-counter animation at a win. One in every scene that
// shows the balance.
#pragma once

#include <cstdint>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

class MoneyController : public engine::Behaviour {
public:
    // The controller of the current scene; set when it is created.
    static inline engine::Ref<MoneyController> Instance;

    engine::Ref<engine::anim::Animator> animator;  // on its own object: plays "OnChangeMoneyAmount"
    std::int32_t MoneyAmountOnStrat = 50;          // the starting balance of a new player, for reference
    engine::Ref<engine::UiText> MoneyDisplayerText;  // the counter; always holds a decimal integer
    float UpdateMoneyAmountDuration = 0.6f;        // seconds of the counting animation
    engine::tween::Ease UpdateMoneyAmountEase = engine::tween::Ease::OutQuad;
    engine::tween::TweenSequence updateUISequesnce;  // the latest display update
    std::int32_t earnedMoneyInThisLevel = 0;         // coins collected on the course in this level
    // Screen places (UI elements): where flying coins end (the counter's
    // icon), and where the coins paid at a win start.
    engine::Ref<engine::UiElement> CoinsTargetPosition;
    engine::Ref<engine::UiElement> earnedCoinStartPosition;

    void Created() override;
    void FirstFrame() override;

    // The stored "Money", 0 when absent.
    int GetMoney() const;
    // Stores amount (0 when negative) and updates the counter at once.
    void SetMoney(int amount);
    // Stores amount (0 when negative) and updates the counter after uiUpdateDelay seconds.
    void SetMoney(int amount, float uiUpdateDelay);
    // Counts the displayed number from what it shows to the stored balance.
    void UpdateUI();
    // Starts one coin-pack animation from earnedCoinStartPosition; returns the
    // coins collected in this level. Leaves the balance alone.
    int RecieveEarnedCoins();
    void OnCollectCoin(int value);

private:
    void Store(int amount);
};
