// [level]: the level's name.
#include "content/level_items.h"

namespace content {
namespace {

// Copies the level's name into LevelData, leaving the field untouched when [level] is absent;
// nothing is placed in the world, so no build function is registered.
const char* kFormat = R"([level]
name = "Skate slalom"
)";

void Read(const toml::table& root, LevelData& level) {
    if (const toml::table* t = Section(root, "level")) {
        TableReader r(*t, "[level]", {"name"});
        level.name = r.Text("name", "");
    }
}

[[maybe_unused]] const bool registered = RegisterItemKind({"level", 10, kFormat, Read, nullptr});

}  // namespace
}  // namespace content
