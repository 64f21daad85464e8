/*
 * Lets a level scene be rebuilt from its file while it is played. The scene's build function and
 * the F5 behaviour it creates share one SceneEntry: a good read swaps the level inside it and
 * loads the same scene index again, which runs the build function on the new data. A failed read
 * leaves the entry as it was.
 */
#include "content/level_reload.h"

#include <memory>

#include "content/level_file.h"

namespace content {

void LevelHotReload::Frame() {
    if (!engine::Input::KeyDown(engine::Key::F5) || !reload) return;
    std::optional<std::string> fault = reload();
    if (!fault) return;  // the new level is built at the end of this frame
    shownError_ = *fault;
    // "FILE:LINE: REASON" on two lines, over the top of the picture.
    std::string text = "Level not reloaded (F5 again when mended):\n" + *fault;
    // Starts at the newline to skip the heading, then breaks at the first colon followed by a
    // space: "a.toml:12: bad" becomes "a.toml:12:" and "bad" below it.
    if (auto colon = text.find(": ", text.find('\n')); colon != std::string::npos) text.replace(colon, 2, ":\n");
    engine::UiText* label = label_.get();
    // The label is made at the first fault and used again for later ones, so messages replace each
    // other.
    if (!label) {
        engine::SceneObject& o = world().CreateObject("ReloadError");
        label = &o.AddComponent<engine::UiText>();
        label_ = label;
        label->anchor = engine::UiAnchor::Top;
        label->offset = {0, -110};
        label->size = {520, 150};
        label->fontSize = 22;
        label->color = {1, 0.85f, 0.3f, 1};
        label->outline = true;
    }
    label->text = text;
}

std::function<void(engine::World&)> ReloadableLevelScene(const SceneEntry& entry, int index, LevelSceneExtras extras) {
    // The scene is built from this copy; a good reload replaces its level.
    auto latest = std::make_shared<SceneEntry>(entry);
    return [latest, index, extras](engine::World& w) {
        BuildPlayableLevel(w, *latest);
        if (extras) extras(w, *latest);
        auto& hot = w.CreateObject("LevelHotReload").AddComponent<LevelHotReload>();
        hot.reload = [latest, index, &w]() -> std::optional<std::string> {
            LevelLoad load = LoadLevelFile(latest->level->file);
            if (!load.level) return load.error.Describe();
            // The swap comes before LoadScene because the build reads the shared entry. A new
            // LevelData is put in place and the old one is not altered.
            latest->level = std::make_shared<const LevelData>(std::move(*load.level));
            w.LoadScene(index);
            engine::Log::Info("reloaded {}", latest->level->file);
            return std::nullopt;
        };
    };
}

std::vector<engine::SceneDefinition> HotReloadingSceneTable(const SceneTableData& table) {
    std::vector<engine::SceneDefinition> scenes = SceneTable(table);
    for (std::size_t i = 0; i < table.scenes.size() && i < scenes.size(); ++i) {
        const SceneEntry& entry = table.scenes[i];
        // The position in the table is also the index that the reload loads. Scenes of other
        // kinds, or without a level, keep the build SceneTable gave them.
        if (entry.level && (entry.kind == SceneKind::Level || entry.kind == SceneKind::MysteryLevel))
            scenes[i].build = ReloadableLevelScene(entry, static_cast<int>(i));
    }
    return scenes;
}

}  // namespace content
