// The character shop's scene (build index 1): the four characters standing
// in a row on a round stage, each with its name and its buy button (with
// the price) or its play button, the note of the fourth character's level,
// the coin counter and the close button.
#pragma once

#include "engine/core/core.h"

namespace content {

void BuildShopScene(engine::World& world);

}  // namespace content
