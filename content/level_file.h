// Reads a level file (TOML). A file with any fault is refused as a whole:
// the result names the file, the line and what is wrong, and no level data
// comes out, so no scene is ever built from half a file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "content/level_data.h"

namespace content {

struct LevelLoad {
    std::optional<LevelData> level;  // set when the file is good
    LevelError error;                // set when it is not
};

LevelLoad LoadLevelFile(const std::filesystem::path& path);
// The same from text already in memory; `name` stands for the file in errors.
LevelLoad ParseLevel(std::string_view text, const std::string& name);

}  // namespace content
