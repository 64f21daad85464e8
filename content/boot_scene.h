// The boot scene (build index 0): the boot screen, and the objects that live
// for the whole run, made here so that they exist before the first level.
#pragma once

#include "engine/core/core.h"

namespace content {

// reservedLevelCount: build index of the first regular level.
void BuildBootScene(engine::World& world, int reservedLevelCount = 13);

// Only the objects that live for the whole run (the saved-progress manager,
// the remote settings record), for runs that play one level file straight away.
void BuildPersistentObjects(engine::World& world);

}  // namespace content
