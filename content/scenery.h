// The scenery of a level's world: the ground round the course and behind its
// start, and what stands on it. The world's own props are laid out by a
// seeded generator along the whole course (the same level always looks the
// same); the designer's [[scenery]] items add landmarks. Nothing here has a
// collider or a behaviour, so the scenery costs the simulator nothing but
// its build; repeated props share one model each and draw as one instanced
// batch, and long stretches are cut into sections the renderer culls.
#pragma once

#include "content/course.h"
#include "content/level_data.h"
#include "engine/core/core.h"

namespace content {

// The kinds a [[scenery]] item may name.
bool IsSceneryKind(const std::string& kind);
const char* SceneryKinds();  // for error messages: "crossing, bridge, ..."

void BuildScenery(engine::World& world, const LevelData& level, const Course& course);

}  // namespace content
