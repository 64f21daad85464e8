// A keyboard key that presses a button while the button shows (Space for the
// start page's "Tap to ride"), as a tap on it would.
#pragma once

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class ButtonKey : public engine::Behaviour {
public:
    engine::Key key = engine::Key::Space;
    engine::Ref<engine::UiButton> button;

    void Frame() override;
};
