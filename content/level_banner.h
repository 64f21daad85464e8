// The level-number banner of a level scene, at the top of the screen.
#pragma once

#include <string>

#include "engine/core/core.h"

namespace content {

// levelName: the banner's text in a mystery level (empty in a regular one).
void BuildLevelBanner(engine::World& world, const std::string& levelName);

}  // namespace content
