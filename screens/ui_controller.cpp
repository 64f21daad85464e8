/*
 * Turns the hub's events and the button presses into animator pages, coin changes, analytics sends
 * and scene loads. A revive offer goes from ShowRevivePage to AnnounceReviveScreenWithDelay and
 * ends in OnPressContiniue, in OnPressSkipRevive, or in the lose event when the price cannot be
 * paid. isRevivePageAlreadyBeingDisplayed blocks a second offer while one is open, isGameOver
 * makes a loss count once, and levelChangeRequested_ allows one advance per scene.
 */
#include "screens/ui_controller.h"

#include <string>

#include "camera/camera_manager.h"
#include "core/events_controller.h"
#include "core/game_manager.h"
#include "core/player_controller.h"
#include "economy/coin_arithmetic.h"
#include "economy/money_controller.h"
#include "economy/progress_keys.h"
#include "engine/services/services.h"
#include "engine/storage/storage.h"
#include "services/in_app_review_manager.h"
#include "services/remote_config_initializer.h"

namespace {

int LevelNumber() { return engine::Settings().GetInt(progress_keys::LevelDisplayer, progress_keys::kLevelDisplayerAbsent); }

std::string N() { return std::to_string(LevelNumber()); }

const std::string& SceneName() { return engine::World::Current().ActiveSceneName(); }

// The analytics sends. The first service takes design and progression
// events; the second takes named events with one integer parameter and is
// used only while the remote configuration is initialised.
using Progress = engine::ProgressionStatus;

void ProgressionEvent(Progress status, const std::string& name) {
    engine::DesignAnalytics::Current().NewProgressionEvent(status, name);
}

// Events that come before the remote configuration is initialised are dropped, not kept for later.
void NamedEvent(const std::string& name, const std::string& parameter, int value) {
    RemoteConfigInitializer* remote = RemoteConfigInitializer::instance.get();
    if (!remote || !remote->isRemoteConfigInitialized) return;
    engine::EventAnalytics::Current().LogEvent(name, parameter, value);
}

}  // namespace

void UIController::Created() {
    // Set on creation, so that other components can reach the controller through Instance from
    // then on.
    Instance = this;
    animator = GetComponent<engine::anim::Animator>();
}

void UIController::FirstFrame() {
    UpdateUpgradeButtonValuesUI();
    gameManager = GameManager::Instance;
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnStartGame.Add(this, &UIController::OnStartGame);
        hub->OnWinGame.Add(this, &UIController::OnWin);
        hub->OnLooseGame.Add(this, &UIController::OnLose);
        hub->OnPlayerTouchObstacles.Add(this, &UIController::DisplayEmergencyRestartButton);
        hub->OnPlayerRespawn.Add(this, &UIController::HideEmergencyButtonDelayed);
    }
    if (IsMysteryLevel()) {
        engine::DesignEvent("Level_Loaded:" + SceneName());
        NamedEvent("Mystery Level Progression", "Mystery Level Start", world().ActiveSceneIndex());
    } else {
        engine::DesignEvent("Level_Loaded:" + N());
        NamedEvent("Level Progression", "Level Start", LevelNumber());
    }
}

// Mirrors the five Add calls in FirstFrame; a handler added there must be removed here too, or the
// hub would keep a handler of a destroyed object.
void UIController::Destroyed() {
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnStartGame.Remove(this, &UIController::OnStartGame);
        hub->OnWinGame.Remove(this, &UIController::OnWin);
        hub->OnLooseGame.Remove(this, &UIController::OnLose);
        hub->OnPlayerTouchObstacles.Remove(this, &UIController::DisplayEmergencyRestartButton);
        hub->OnPlayerRespawn.Remove(this, &UIController::HideEmergencyButtonDelayed);
    }
}

bool UIController::AsksForReview(int levelDisplayer) {
    return levelDisplayer == 3 || levelDisplayer == 12 || levelDisplayer == 22;
}

// Called from FirstFrame, so the rating pop-up is requested on every load of a scene while the
// stored number is 3, 12 or 22, reloads included.
void UIController::UpdateUpgradeButtonValuesUI() {
    int shown = LevelNumber();
    if (currentLevelDisplayer) currentLevelDisplayer->text = std::to_string(shown);
    if (NextLevelDisplayer) NextLevelDisplayer->text = std::to_string(coins::SaturatingAdd(shown, 1));
    if (AsksForReview(shown))
        if (InAppReviewManager* review = InAppReviewManager::instance.get()) review->ShowInAppReviewPopUp();
}

bool UIController::IsMysteryLevel() const {
    // Falls back to the global instance, because gameManager is not filled until FirstFrame and
    // may have been empty then.
    GameManager* game = gameManager ? gameManager.get() : GameManager::Instance.get();
    return game && game->isMysteryLevel;
}

// The price grows with each respawn: a base of 100 costs 100 at a respawnedCount of 0 and 300 at
// 2. Saturating arithmetic keeps a large product from wrapping to a negative price, which would
// pass the affordability check.
std::int32_t UIController::RevivePrice() const {
    PlayerController* player = PlayerController::Instacne.get();
    return coins::SaturatingMultiply(reviveBasePrice, coins::SaturatingAdd(player ? player->respawnedCount : 0, 1));
}

// The page flag alone is not enough: it stays set when an offer turns into a loss for lack of
// coins, and isGameOver then reports the offer as closed.
bool UIController::IsReviveOfferOpen() const {
    return isRevivePageAlreadyBeingDisplayed && !isGameOver && !(gameManager && gameManager->isGameEnd);
}

// ------------------------------------------------------------------ start

void UIController::OnPressStartGame() {
    // This class's own OnStartGame handler plays the animation, so a start raised elsewhere, as
    // LevelKeys does, shows the same page change. The analytics below belong to the button press
    // alone.
    if (EventsController* hub = EventsController::Instance.get()) hub->OnStartGame.Raise();
    if (IsMysteryLevel()) {
        engine::DesignEvent("Level_Start:" + SceneName());
    } else {
        ProgressionEvent(Progress::Start, "Level_" + N());
        engine::DesignEvent("Level_Start:" + N());
    }
}

void UIController::OnStartGame() {
    if (animator) animator->Play("FromMainMenuToGameScene");
}

// ------------------------------------------------------------------ win

void UIController::OnWin() { CallAfter(kWinAnnounceDelay, &UIController::AnnounceLevelWinWithDelay); }

void UIController::AnnounceLevelWinWithDelay() {
    if (IsMysteryLevel()) {
        engine::DesignEvent("Level_Finish:" + SceneName());
        NamedEvent("Mystery Level Progression", "Mystery Level Finish", world().ActiveSceneIndex());
    } else {
        ProgressionEvent(Progress::Complete, "Level_" + N());
        engine::DesignEvent("Level_Finish:" + N());
        NamedEvent("Level Progression", "Level Finish", LevelNumber());
    }
    // Runs alongside the win page's animation; the level number is not advanced until
    // LoadNextLevel.
    StartSequence(RecieveEarnedCoinsWithDelay(kEarnedCoinsDelay));
    if (animator) animator->Play("FromGameSceneToWinPage");
}

// Pays the win in two steps: the new balance goes to SetMoney straight away together with the
// delay, and RecieveEarnedCoins follows once that delay has passed.
engine::Sequence UIController::RecieveEarnedCoinsWithDelay(float delay) {
    float multiplier = engine::Settings().GetFloat(progress_keys::ScoreMultiplier, progress_keys::kScoreMultiplierAbsent);
    std::int32_t earned = coins::EarnedForMultiplier(multiplier);
    if (earnedCoinsDisplayerText) earnedCoinsDisplayerText->text = std::to_string(earned);
    MoneyController* money = MoneyController::Instance.get();
    // Saturating, so a very large balance cannot overflow into a negative one.
    if (money) money->SetMoney(coins::SaturatingAdd(money->GetMoney(), earned), delay);
    co_await engine::Seconds{delay};
    // Looked up again, since the manager found before the wait may no longer exist.
    if (MoneyController* later = MoneyController::Instance.get()) later->RecieveEarnedCoins();
}

// ------------------------------------------------------------------ lose

void UIController::OnLose() {
    // Lets the first loss through and ignores the rest, so a lose event after a skipped revive
    // sends no second fail event and opens no second page.
    if (isGameOver) return;
    isGameOver = true;
    if (IsMysteryLevel()) {
        engine::DesignEvent("Level_Failed:" + SceneName());
        NamedEvent("Mystery Level Progression", "Mystery Level Failed", world().ActiveSceneIndex());
    } else {
        ProgressionEvent(Progress::Fail, "Level_" + N());
        engine::DesignEvent("Level_Failed:" + N());
        NamedEvent("Level Progression", "Level Failed", LevelNumber());
    }
    CallAfter(kLosePageDelay, &UIController::AnnounceLevelFailWithDelay);
}

void UIController::AnnounceLevelFailWithDelay() {
    if (animator) animator->Play("FromGameSceneToLosePage");
}

// ------------------------------------------------------------------ revive

void UIController::ShowRevivePage() {
    // Another call while an offer is open, or after the game has ended, must not restart the
    // countdown or raise the offer again.
    if ((gameManager && gameManager->isGameEnd) || isRevivePageAlreadyBeingDisplayed) return;
    isRevivePageAlreadyBeingDisplayed = true;
    if (engine::UiImage* fill = ReviveTimerDisplayerFill.get()) {
        // Resets the ring to empty and opaque green, since an earlier offer may have left it
        // partly filled and recoloured.
        fill->fillAmount = 0;
        fill->color = {0, 1, 0, 1};
    }
    // Despite its name, this runs at once.
    AnnounceReviveScreenWithDelay();
}

void UIController::AnnounceReviveScreenWithDelay() {
    if (isGameOver) return;
    std::int32_t price = RevivePrice();
    MoneyController* money = MoneyController::Instance.get();
    // Without a money manager the stored balance decides.
    int coins = money ? money->GetMoney() : engine::Settings().GetInt(progress_keys::Money, progress_keys::kMoneyAbsent);
    // A balance equal to the price is enough: 100 coins pay for a price of 100, while 99 raise the
    // lose event, whose OnLose handler leads to the lose page.
    if (price > coins) {
        if (EventsController* hub = EventsController::Instance.get()) hub->OnLooseGame.Raise();
        return;
    }
    if (animator) animator->CrossFadeCurrent("FromGameSceneToRevivePage", kReviveFade);
    if (RevivePriceDispalyerText) RevivePriceDispalyerText->text = std::to_string(price);
    // Still true after an earlier continue; left so, this offer's countdown would run out without
    // ending it.
    doesPlayerRevived = false;

    // The countdown of an earlier offer must not end this one.
    timerColourTween_.Kill();
    timerFillTween_.Kill();
    engine::UiImage* fill = ReviveTimerDisplayerFill.get();
    // With no ring there is no countdown, and the offer stays until a button or key answers it.
    if (!fill) return;
    engine::Ref<engine::UiImage> ring(fill);
    timerColourTween_ = engine::tween::To([ring] { return ring ? ring->color : engine::Color{}; },
                                          [ring](engine::Color c) {
                                              if (ring) ring->color = c;
                                          },
                                          TimerColor, ReviveTimerDuration)
                            .SetEase(ReviveTimerEase)
                            .BindTo(*this);
    // The fill tween doubles as the offer's timer, so ReviveTimerDuration sets both the look and
    // the time to answer.
    timerFillTween_ = engine::tween::Fill([ring] { return ring ? ring->fillAmount : 0.0f; },
                                          [ring](float v) {
                                              if (ring) ring->fillAmount = v;
                                          },
                                          1, ReviveTimerDuration)
                          .SetEase(ReviveTimerEase)
                          .BindTo(*this)
                          .OnComplete([this] {
                              // Continuing does not stop this tween, so the flag keeps its end
                              // from turning a revived ride into a loss. After a manual skip,
                              // OnPressSkipRevive returns early on isGameOver.
                              if (!doesPlayerRevived) OnPressSkipRevive();
                          });
}

void UIController::OnPressContiniue() {
    doesPlayerRevived = true;
    // Cleared so that the next crash can open a new offer.
    isRevivePageAlreadyBeingDisplayed = false;
    if (animator) animator->CrossFadeCurrent("FromRevivePageToLevelScene", kReviveFade);
    // Charged before the respawn sequence starts, because RevivePrice depends on respawnedCount
    // and has to match the amount on the page. It does not check the balance again; the offer was
    // shown only if the coins sufficed.
    if (MoneyController* money = MoneyController::Instance.get()) money->SetMoney(money->GetMoney() - RevivePrice());
    engine::DesignEvent("Level_Revived:" + (IsMysteryLevel() ? SceneName() : N()));
    if (PlayerController* player = PlayerController::Instacne.get()) StartSequence(player->RespawnFromLastSavePoint());
    if (CameraManager* cameras = CameraManager::instance.get())
        cameras->StartSequence(cameras->TemporarilyEnableReviveCamera());
}

// Reached from the button, the S key and the end of the countdown; whichever comes first sets
// isGameOver and the others do nothing.
void UIController::OnPressSkipRevive() {
    if (isGameOver) return;
    isRevivePageAlreadyBeingDisplayed = false;
    if (animator) animator->CrossFadeCurrent("FromReviveToLoosePage", kReviveFade);
    isGameOver = true;
    ProgressionEvent(Progress::Fail, "Level_" + N());
    engine::DesignEvent("Level_Failed:" + N());
}

// ------------------------------------------------------------------ moving on

void UIController::OnPressGoNextLevelButton() { LoadNextLevel(); }

void UIController::LoadNextLevel() {
    // One level change per scene: the auto-advance and a press in the same
    // frame must not skip a level.
    if (levelChangeRequested_) return;
    levelChangeRequested_ = true;
    engine::StoredSettings& settings = engine::Settings();
    // A missing level key counts as 0, so the first advance then gives 1.
    int level = coins::SaturatingAdd(settings.GetInt(progress_keys::Level, 0), 1);
    settings.SetInt(progress_keys::Level, level);
    // The number shown to the player moves on only after regular levels, and it is separate from
    // the scene index: it keeps rising when the index wraps below.
    if (!(GameManager::Instance && GameManager::Instance->isMysteryLevel))
        settings.SetInt(progress_keys::LevelDisplayer, coins::SaturatingAdd(LevelNumber(), 1));
    // With 40 scenes the last index is 39, so finishing 39 gives 40 and wraps to the value the
    // boot screen saved, such as 13. The wrapped index is stored again so that the next boot loads
    // the same scene.
    if (level > world().SceneCount() - 1) {
        level = engine::Save().LoadInt(progress_keys::ReservedLevelCount, progress_keys::kReservedLevelCountAbsent);
        settings.SetInt(progress_keys::Level, level);
    }
    world().LoadScene(level);
}

void UIController::OnPressRepeatLevelButton() {
    // Ten coins are added before the reload, and the stored level keys stay as they are, so the
    // same level is played again.
    if (MoneyController* money = MoneyController::Instance.get())
        money->SetMoney(coins::SaturatingAdd(money->GetMoney(), 10));
    world().LoadScene(world().ActiveSceneName());
}

void UIController::OnPressShopButton() {
    engine::DesignEvent("Opened_Shop:" + N());
    // Loads by build index and leaves the stored level untouched, so closing the shop can return
    // to it.
    world().LoadScene(1);
}

void UIController::OnPressMysteryLevelButton() {
    engine::DesignEvent("Opened_MysteryLevelsShowcaseScene:" + N());
    // As with the shop, the stored level is kept for the way back.
    world().LoadScene(2);
}

// ------------------------------------------------------------------ emergency button

void UIController::DisplayEmergencyRestartButton() {
    // Each obstacle touch schedules its own showing, so the button appears kEmergencyButtonDelay
    // after the touch and not at once.
    CallAfter(kEmergencyButtonDelay, &UIController::DisplayEmergencyButtonDelayed);
}

void UIController::DisplayEmergencyButtonDelayed() {
    if (emergencyRestartButton) emergencyRestartButton->Play("DisplayEmergencyRestartButton");
}

// Bound directly to the respawn event, so the hiding starts without a delay of its own.
void UIController::HideEmergencyButtonDelayed() {
    if (emergencyRestartButton) emergencyRestartButton->Play("HideEmergencyRestartButton");
}
