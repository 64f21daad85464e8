// What a page hosting the game can read about it (the browser build's test
// hook, engine::PageStateText): the scene, the page the player sees, the level
// number, the coins, whether the rider rides and where, the level's outcome
// and the frame count, as one JSON object (on the boot screen also
// "boot_fill", its loading bar from 0 to 1):
//   {"scene_index":13,"scene":"Level1","page":"start","level_displayer":1,
//    "money":50,"riding":false,"rider_x":0.0,"rider_on_screen":true,
//    "rider_screen":[270.0,410.5],"outcome":"","frames":120}
// page: "boot", "shop", "showcase" or "other" outside a level; in a level
// "start", "riding", "revive", "win" or "lose". outcome: "", "win" or "lose".
// rider_screen is in pixels from the bottom-left; rider fields are absent
// when the scene has no rider.
#pragma once

#include <string>

#include "engine/core/core.h"

namespace content {

std::string PageStateJson(engine::World& world);

// Makes PageStateJson(world) the page's state for as long as the world lives.
void ShowPageState(engine::World& world);

}  // namespace content
