// The screens of a level scene, built with engine/ui: the start page, the
// in-level view, the revive, win and lose pages, the emergency restart
// button, the money counter and the coin packs. It wires them to the level's
// UIController (its labels, the countdown ring, the screens' state machine
// with the page changes, the button handlers) and makes the MoneyController
// and the coin-pack pool.
//
// Layout: portrait 540 x 960 reference pixels; corners and edges anchor the
// small things, panels sit in the middle, so a landscape screen spreads them
// out without overlap.
#pragma once

#include "content/level_data.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

class UIController;

namespace content {

struct LevelPages {
    engine::Ref<engine::UiElement> startPage, inLevelView, revivePage, winPage, losePage;
    engine::Ref<engine::UiButton> startButton;     // covers the play area: a tap anywhere else starts
    engine::Ref<engine::UiButton> shopButton, mysteryButton;
    // The settings button of the start page; the settings panel binds its
    // handler to it and lies under settingsSlot, which draws above every page.
    engine::Ref<engine::UiButton> settingsButton;
    engine::Ref<engine::UiElement> settingsSlot;
    // Where the level banner of the in-level view goes (top centre).
    engine::Ref<engine::UiElement> levelBannerSlot;
    engine::Ref<engine::UiButton> continueButton, skipButton;
    engine::Ref<engine::UiButton> nextLevelButton, winRepeatButton, loseRepeatButton;
    engine::Ref<engine::UiButton> emergencyRestartButton;
};

// The screens' state names of the start page before the ride starts.
inline constexpr const char* kStartPageState = "MainMenu";

LevelPages BuildLevelPages(engine::World& world, const LevelData& level, UIController& ui);

}  // namespace content
