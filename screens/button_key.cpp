/*
 * Passes a key press on to the button only while it is visible and enabled.
 */
#include "screens/button_key.h"

void ButtonKey::Frame() {
    engine::UiButton* b = button.get();
    if (b && b->visible() && b->enabled() && engine::Input::KeyDown(key)) b->Press();
}
