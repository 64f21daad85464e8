// The level's screens. For now this is the revive core: the lose guard, the
// revive offer with its guards, continue (which starts the respawn, hosted
// here) and skip. Pages, the countdown, money and analytics join it with the
// level screens.
#pragma once

#include <cstdint>

#include "engine/core/core.h"

class GameManager;

class UIController : public engine::Behaviour {
public:
    static inline engine::Ref<UIController> Instance;

    bool isGameOver = false;  // the level is lost; blocks a second lose handling and the offer
    std::int32_t reviveBasePrice = 20;  // price of the first revive; the n-th costs n times this
    bool doesPlayerRevived = false;     // continue was pressed on the open offer
    bool isRevivePageAlreadyBeingDisplayed = false;
    engine::Ref<GameManager> gameManager;

    void Created() override;
    void FirstFrame() override;
    void Destroyed() override;

    void OnLose();
    void ShowRevivePage();
    void AnnounceReviveScreenWithDelay();
    void OnPressContiniue();
    void OnPressSkipRevive();

    // Price of the revive on offer now.
    std::int32_t RevivePrice() const;
    // A revive offer is open and still waits for continue or skip.
    bool IsReviveOfferOpen() const;
};
