// Builds a level's scene from its data: the event hub first, the level state,
// the course, the rider and every placed item, in scene order.
#pragma once

#include "content/level_data.h"
#include "engine/core/core.h"

namespace content {

// Creates the level's objects in `world` (call it from a scene's build
// function, or inside World::Assemble).
void BuildLevelScene(engine::World& world, const LevelData& level);

}  // namespace content
