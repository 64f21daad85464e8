// The scenes of the build by build index, read from levels/build.toml:
//   0 the boot screen, 1 the character shop, 2 the mystery levels showcase,
//   3, 4, ... the mystery levels, unused indices up to the first regular
//   level, then the regular levels in play order.
// Every level file is read when the table is, so a bad file is refused
// before any scene is built.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "engine/core/core.h"

namespace content {

enum class SceneKind { Boot, Shop, Showcase, MysteryLevel, Unused, Level };

struct SceneEntry {
    std::string name;  // unique in the table: scenes load by name too
    SceneKind kind = SceneKind::Unused;
    std::shared_ptr<const LevelData> level;  // levels and mystery levels
};

struct SceneTableData {
    // Build index of the first regular level: the boot screen's
    // reservedLevelCount and the wrap target of the level sequence.
    int firstLevel = 13;
    std::vector<SceneEntry> scenes;  // by build index
};

struct SceneTableLoad {
    std::optional<SceneTableData> table;
    LevelError error;  // file, line and reason when refused
};

// Fixed scene names of indices 0, 1 and 2.
inline constexpr const char* kBootSceneName = "SplashScreen";
inline constexpr const char* kShopSceneName = "ShopScene";
inline constexpr const char* kShowcaseSceneName = "MysteryLevelsShowcaseScene";

SceneTableLoad LoadSceneTable(const std::filesystem::path& path);
// `folder` is where the level files named in the text are looked for.
SceneTableLoad ParseSceneTable(std::string_view text, const std::string& name, const std::filesystem::path& folder);

// Extra objects for every level scene (tools add their recorders here).
using LevelSceneExtras = std::function<void(engine::World&, const SceneEntry&)>;

// The build table for the world: each entry builds its scene.
std::vector<engine::SceneDefinition> SceneTable(const SceneTableData& table, LevelSceneExtras extras = nullptr);

// A level's scene as the game plays it: the level, its banner and the keys
// that stand in for the missing pages.
void BuildPlayableLevel(engine::World& world, const SceneEntry& entry);

}  // namespace content
