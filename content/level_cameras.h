// The cameras of a level: the main camera with its speed lines, the camera
// manager with its five role cameras, the death and revive cameras, the aim
// point, and the final-approach trigger near the finish.
#pragma once

#include "content/character_rig.h"
#include "content/course.h"
#include "content/level_data.h"
#include "engine/core/core.h"

namespace content {

void BuildLevelCameras(engine::World& world, const LevelData& level, const Course& course, const RiderRig& rig);

}  // namespace content
