// The scenes of the build, by build index: 0 is the boot scene.
#pragma once

#include <vector>

#include "engine/core/core.h"

namespace content {

std::vector<engine::SceneDefinition> SceneTable();

// The boot scene: the objects that live for the whole run.
void BuildBootScene(engine::World& world);

}  // namespace content
