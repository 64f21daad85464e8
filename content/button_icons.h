// The icons on the level screen's shop and mystery buttons: the shop icon
// with its "you can afford a character" indicator, and the mystery icon with
// its attention badge. Each icon is an object of its own on its button (it
// may hide itself by rule; the button stays pressable), and each indicator is
// a separate object again, a red dot at the button's corner.
#pragma once

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace content {

// mysteryIcon: the mystery button's own icon graphic, or null to make one.
void BuildButtonIcons(engine::World& world, engine::UiButton& shopButton, engine::UiButton& mysteryButton,
                      engine::UiElement* mysteryIcon);

}  // namespace content
