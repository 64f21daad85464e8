/*
 * Adds to the fill each frame and, once it is full, hides its own object and loads the next level.
 * From -0.1 at 0.1 per second that takes 11 seconds.
 */
#include "screens/ui_button_auto_clicker.h"

#include "screens/ui_controller.h"
#include "services/remote_configs_manager.h"

void UIButtonAutoClicker::Created() {
    if (RemoteConfigsManager* remote = RemoteConfigsManager::instance.get()) {
        isAutofillEnabled = remote->auto_load_next_level;
        fillSpeed = remote->button_fill_speed;
    }
    // Frame would press at once with autofill off, so the object must be inactive then.
    object().SetActive(isAutofillEnabled);
}

void UIButtonAutoClicker::Frame() {
    if (isAutofillEnabled && fillAmount < 1) {
        fillAmount += engine::Time::FrameTime() * fillSpeed;
        if (fillableImage) fillableImage->fillAmount = fillAmount;
        return;
    }
    fillAmount = 1;
    object().SetActive(false);
    AutoPressbutton();
}

void UIButtonAutoClicker::AutoPressbutton() {
    if (buttonId != 1) return;
    if (UIController* ui = UIController::Instance.get()) ui->LoadNextLevel();
}
