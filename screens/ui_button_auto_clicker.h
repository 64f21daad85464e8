// Fills the next-level button on its own and presses it when full (the
// auto-advance of the win page). Switched on and paced by the remote
// settings auto_load_next_level and button_fill_speed. Its object must stay
// inactive until the page that offers the next level shows: the fill starts
// when the object is first active.
#pragma once

#include <cstdint>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class UIButtonAutoClicker : public engine::Behaviour {
public:
    engine::Ref<engine::UiImage> fillableImage;  // the button's fill
    float fillAmount = -0.1f;  // below zero, so the fill stays empty for a moment
    float fillSpeed = 0.1f;    // fill per second; replaced by button_fill_speed
    bool isAutofillEnabled = true;  // replaced by auto_load_next_level
    std::int32_t buttonId = 1;      // 1: the next-level button, the only id with an action

    void Created() override;
    void Frame() override;
    void AutoPressbutton();
};
