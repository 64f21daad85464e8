/*
 * While enabled, listens for the start and win events and answers both through ScaleTo, which
 * tweens the banner's scale. The text is chosen when the ride starts, so it shows the level number
 * stored at that moment.
 */
#include "screens/level_count_display.h"

#include "core/events_controller.h"
#include "core/game_manager.h"
#include "economy/progress_keys.h"
#include "engine/storage/storage.h"
#include "engine/tween/tween.h"

void LevelCountDisplay::Enabled() {
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnStartGame.Add(this, &LevelCountDisplay::EnableLevelCountDisplay);
        hub->OnWinGame.Add(this, &LevelCountDisplay::DisableLevelCountDisplay);
    }
}

// Has to take off the same two handlers that Enabled adds, or the hub would keep calling a
// disabled banner.
void LevelCountDisplay::Disabled() {
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnStartGame.Remove(this, &LevelCountDisplay::EnableLevelCountDisplay);
        hub->OnWinGame.Remove(this, &LevelCountDisplay::DisableLevelCountDisplay);
    }
}

void LevelCountDisplay::EnableLevelCountDisplay() {
    if (!levelCountText) return;
    GameManager* game = GameManager::Instance.get();
    if (game && game->isMysteryLevel)
        levelCountText->text = levelName;
    else
        levelCountText->text = "Level " + std::to_string(engine::Settings().GetInt(progress_keys::LevelDisplayer));
    // Grows to full size over half a second, after waiting half a second.
    ScaleTo(1, 0.5f, 0.5f);
}

// Waits four seconds after the win, then shrinks for one.
void LevelCountDisplay::DisableLevelCountDisplay() { ScaleTo(0, 1, 4); }

void LevelCountDisplay::ScaleTo(float scale, float duration, float delay) {
    if (!levelCountText) return;
    // The lambdas outlive this call, so they hold their own reference and test it each time.
    engine::Ref<engine::UiText> text = levelCountText;
    engine::tween::To([text] { return text ? text->scale : 0.0f; },
                      [text](float v) {
                          if (text) text->scale = v;
                      },
                      scale, duration)
        .SetDelay(delay)
        .BindTo(*this)
        .BindTo(*levelCountText);
}
