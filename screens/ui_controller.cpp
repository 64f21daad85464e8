#include "screens/ui_controller.h"

#include "camera/camera_manager.h"
#include "core/events_controller.h"
#include "core/game_manager.h"
#include "core/player_controller.h"

void UIController::Created() { Instance = this; }

void UIController::FirstFrame() {
    gameManager = GameManager::Instance;
    if (EventsController* hub = EventsController::Instance.get())
        hub->OnLooseGame.Add(this, &UIController::OnLose);
}

void UIController::Destroyed() {
    if (EventsController* hub = EventsController::Instance.get())
        hub->OnLooseGame.Remove(this, &UIController::OnLose);
}

std::int32_t UIController::RevivePrice() const {
    PlayerController* player = PlayerController::Instacne.get();
    return reviveBasePrice * ((player ? player->respawnedCount : 0) + 1);
}

bool UIController::IsReviveOfferOpen() const {
    return isRevivePageAlreadyBeingDisplayed && !isGameOver && !(gameManager && gameManager->isGameEnd);
}

void UIController::OnLose() {
    if (isGameOver) return;
    isGameOver = true;
}

void UIController::ShowRevivePage() {
    if ((gameManager && gameManager->isGameEnd) || isRevivePageAlreadyBeingDisplayed) return;
    isRevivePageAlreadyBeingDisplayed = true;
    AnnounceReviveScreenWithDelay();
}

void UIController::AnnounceReviveScreenWithDelay() {
    if (isGameOver) return;
    // The price test against the player's coins joins here with the money controller.
    doesPlayerRevived = false;
}

void UIController::OnPressContiniue() {
    doesPlayerRevived = true;
    isRevivePageAlreadyBeingDisplayed = false;
    if (PlayerController* player = PlayerController::Instacne.get())
        StartSequence(player->RespawnFromLastSavePoint());
    if (CameraManager* cameras = CameraManager::instance.get())
        cameras->StartSequence(cameras->TemporarilyEnableReviveCamera());
}

void UIController::OnPressSkipRevive() {
    if (isGameOver) return;
    isRevivePageAlreadyBeingDisplayed = false;
    isGameOver = true;
}
