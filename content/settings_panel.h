// The settings panel of a level's start page: built on the page's settings
// button, which gets the panel's controller (SettingsMenu) and its turn, and
// under `slot`, an element that draws above every page.
//
// Layout (reference pixels of the 540 x 960 portrait screen): a dark rounded
// card under the button at the top left with the sound switch, the rating
// button and the more-games button; a tap anywhere outside the card closes it.
#pragma once

#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "screens/settings_menu.h"

namespace content {

// The button's icon (if any) is the element named "GearIcon" under it.
SettingsMenu& BuildSettingsPanel(engine::World& world, engine::UiButton& settingsButton, engine::Transform* slot);

}  // namespace content
