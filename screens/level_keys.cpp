/*
 * Polls the keyboard and pointer each frame and turns them into the start event, the revive
 * answers or a reload.
 */
#include "screens/level_keys.h"

#include "core/events_controller.h"
#include "screens/ui_controller.h"

void LevelKeys::Frame() {
    using engine::Input;
    using engine::Key;
    EventsController* hub = EventsController::Instance.get();
    // started is set only once a hub exists, so a press before that does not use up the start.
    if (!started && hub && (Input::PointerDown() || Input::KeyDown(Key::Space))) {
        started = true;
        hub->OnStartGame.Raise();
    }
    UIController* ui = UIController::Instance.get();
    bool offerOpen = ui && ui->IsReviveOfferOpen();
    if (offerOpen && Input::KeyDown(Key::C)) ui->OnPressContiniue();
    if (offerOpen && Input::KeyDown(Key::S)) ui->OnPressSkipRevive();
    if (Input::KeyDown(Key::R)) world().LoadScene(world().ActiveSceneName());
}
