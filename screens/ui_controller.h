// The level's screens: the start page, the in-level view, the revive page,
// the win and lose pages and the emergency restart button. It turns the game
// events into page changes (states of the screens' animation state machine),
// runs the revive offer with its price and countdown, pays the coins earned
// at a win, reports the level's progress to the analytics services and moves
// the player on: next level, repeat, character shop, mystery levels.
#pragma once

#include <cstdint>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

class GameManager;

class UIController : public engine::Behaviour {
public:
    // The level's screens; set when the object is created.
    static inline engine::Ref<UIController> Instance;

    engine::Ref<engine::anim::Animator> animator;  // the screens' state machine, on the same object
    engine::Ref<GameManager> gameManager;          // taken at the first frame
    bool isGameOver = false;  // the level is lost; blocks a second lose handling and the offer
    engine::Ref<engine::UiText> earnedCoinsDisplayerText;  // the coins earned at a win
    engine::Ref<engine::UiText> RevivePriceDispalyerText;  // the price on the revive page
    engine::Ref<engine::UiImage> ReviveTimerDisplayerFill;  // the countdown; fill runs 0 to 1
    float ReviveTimerDuration = 5;  // seconds of the countdown
    engine::tween::Ease ReviveTimerEase = engine::tween::Ease::Linear;
    engine::Color TimerColor{1, 0.2f, 0.15f, 1};  // colour the countdown reaches at its end
    std::int32_t reviveBasePrice = 20;  // price of the first revive; the n-th costs n times this
    bool doesPlayerRevived = false;     // continue was pressed on the open offer
    bool isRevivePageAlreadyBeingDisplayed = false;
    engine::Ref<engine::UiText> currentLevelDisplayer;  // the level number
    engine::Ref<engine::UiText> NextLevelDisplayer;     // the next level number
    engine::Ref<engine::anim::Animator> emergencyRestartButton;  // the emergency button's own machine

    // Seconds from the win event to the win page, and from the page to the
    // coins reaching the counter.
    static constexpr float kWinAnnounceDelay = 3;
    static constexpr float kEarnedCoinsDelay = 3;
    static constexpr float kLosePageDelay = 0.1f;
    static constexpr float kEmergencyButtonDelay = 6;
    // Share of the current state's length that the revive page's cross-fades last.
    static constexpr float kReviveFade = 0.05f;

    void Created() override;
    void FirstFrame() override;
    void Destroyed() override;

    void UpdateUpgradeButtonValuesUI();

    // ---------------------------------------------- button handlers
    void OnPressStartGame();
    void OnPressContiniue();
    void OnPressSkipRevive();
    void OnPressRepeatLevelButton();
    void OnPressGoNextLevelButton();
    void OnPressShopButton();
    void OnPressMysteryLevelButton();

    // ---------------------------------------------- called by other objects
    // Asks for the revive offer (the rider's rest check, a dead zone).
    void ShowRevivePage();
    // Advances the level index and loads the next level's scene.
    void LoadNextLevel();

    // ---------------------------------------------- game event handlers
    void OnStartGame();
    void OnWin();
    void OnLose();
    void DisplayEmergencyRestartButton();
    void HideEmergencyButtonDelayed();

    // ---------------------------------------------- delayed steps
    void AnnounceLevelWinWithDelay();
    engine::Sequence RecieveEarnedCoinsWithDelay(float delay);
    void AnnounceLevelFailWithDelay();
    void AnnounceReviveScreenWithDelay();
    void DisplayEmergencyButtonDelayed();

    // Price of the revive on offer now: reviveBasePrice x (respawns + 1).
    std::int32_t RevivePrice() const;
    // A revive offer is open and still waits for continue or skip.
    bool IsReviveOfferOpen() const;
    // The shown level numbers that ask for a review when their level loads.
    static bool AsksForReview(int levelDisplayer);

private:
    bool IsMysteryLevel() const;
    bool levelChangeRequested_ = false;
    engine::tween::Tween timerColourTween_;
    engine::tween::Tween timerFillTween_;
};
