/*
 * Turns a single level into a two-scene table and works out the number it is shown under. The boot
 * scene's builder runs later, so it carries the number by value.
 */
#include "content/one_level.h"

#include <cctype>
#include <string>

#include "content/boot_scene.h"
#include "content/level_reload.h"
#include "content/scene_table.h"
#include "economy/progress_keys.h"
#include "engine/storage/storage.h"

namespace content {

int OneLevelNumber(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    // At most six digits are read, which keeps stoi within int. "07_hill.toml" gives 7;
    // "00_hill.toml", "hill.toml" and "1234567_hill.toml" all give 1.
    std::size_t digits = 0;
    while (digits < name.size() && digits < 6 && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    if (digits == 0 || digits >= name.size() || name[digits] != '_') return 1;
    const int number = std::stoi(name.substr(0, digits));
    return number >= 1 ? number : 1;
}

std::vector<engine::SceneDefinition> OneLevelTable(std::shared_ptr<const LevelData> level, int number) {
    // Serves both as the level's place in the table below and as the reserved level count, so
    // moving the scene affects both.
    constexpr int kLevelScene = 1;
    SceneEntry entry{"Level", SceneKind::Level, std::move(level)};
    return {{"Boot",
             [number](engine::World& w) {
                 BuildPersistentObjects(w);
                 engine::Settings().SetInt(progress_keys::Level, kLevelScene);
                 engine::Settings().SetInt(progress_keys::LevelDisplayer, number);
                 engine::Save().SaveInt(progress_keys::ReservedLevelCount, kLevelScene);
             }},
            {entry.name, ReloadableLevelScene(entry, kLevelScene)}};
}

}  // namespace content
