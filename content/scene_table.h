// The scenes of the build by build index, read from levels/build.toml:
//   0 the boot screen, 1 the character shop, 2 the mystery levels showcase,
//   3, 4, ... the mystery levels, unused indices up to the first regular
//   level, then the regular levels in play order.
// Every level file's text is read when the table is, so a missing or
// unreadable file is refused before any scene is built; a level is parsed
// the first time a scene needs it (the boot screen needs none), and a level
// refused then stops the game with the table's line and the level's reason.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "engine/core/core.h"

namespace content {

enum class SceneKind { Boot, Shop, Showcase, MysteryLevel, Unused, Level };

// A level of the table refused when its scene is built: the table's file
// and line, then the level's own reason.
struct LevelRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A scene's level: given whole, or the text of a level file of the table,
// parsed the first time it is looked at. Copies share what was parsed.
class SceneLevel {
public:
    SceneLevel() = default;
    SceneLevel(std::nullptr_t) {}
    template <class T>
    SceneLevel(std::shared_ptr<T> level) {
        if (!level) return;
        parsed_ = std::make_shared<Parsed>();
        parsed_->level = std::move(level);
    }
    // `text` was read from `path` (named `file` at `line` of `table`).
    static SceneLevel FromText(std::string text, std::filesystem::path path, std::string file, LevelError at);

    explicit operator bool() const { return parsed_ != nullptr; }
    // The level, parsed now if it was not yet; a refused file throws
    // LevelRefused.
    const LevelData& operator*() const;
    const LevelData* operator->() const { return &**this; }

private:
    struct Parsed {
        std::mutex mutex;
        std::shared_ptr<const LevelData> level;
        std::string text, file;
        std::filesystem::path path;
        LevelError at;
    };
    std::shared_ptr<Parsed> parsed_;
};

struct SceneEntry {
    std::string name;  // unique in the table: scenes load by name too
    SceneKind kind = SceneKind::Unused;
    SceneLevel level;  // levels and mystery levels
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
