// One level file played on its own (tumbleroll --level FILE): a build of two
// scenes, the run's lasting objects at 0 and the level at 1. The level is the
// build's first and only regular level, so "next level" plays it again with
// the shown number counting on, as the last level of a build wraps to the
// first; repeat reloads it.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "content/level_data.h"
#include "engine/core/core.h"

namespace content {

// The level number a file shows when played on its own: the NN of a file
// named NN_name.toml (as in levels/), else 1.
int OneLevelNumber(const std::filesystem::path& file);

// The build table. Scene 0 makes the lasting objects and sets the level keys
// of the run's stores for this level: "level" 1, "levelDisplayer" `number`
// and the save file's "reservedLevelCount" 1. Load scene 1 to play.
std::vector<engine::SceneDefinition> OneLevelTable(std::shared_ptr<const LevelData> level, int number);

}  // namespace content
