// The mystery levels showcase's scene (build index 2): three cards, each
// with the level's picture behind its door, its title, the explanation
// text, the unlock button with the price and the play button; the coin
// counter and the close button.
#pragma once

#include <array>
#include <string>

#include "engine/core/core.h"

namespace content {

struct ShowcaseLevel {
    std::string title;          // shown on the card; its label also names the unlock key
    int buildIndex = 3;         // what its play button loads
    int minLevelToUnlock = 3;   // shown level number needed
    int price = 100;            // coins, until the remote prices replace it
    engine::Color picture{0.3f, 0.3f, 0.6f, 1};  // the card's picture behind the door
};

// The three levels as the showcase offers them by default.
std::array<ShowcaseLevel, 3> DefaultShowcaseLevels();

void BuildShowcaseScene(engine::World& world, const std::array<ShowcaseLevel, 3>& levels = DefaultShowcaseLevels());

}  // namespace content
