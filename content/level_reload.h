// F5 in the window reads the level file again: a good file rebuilds the
// level from it at the end of the frame; a bad one keeps the level being
// played and shows why on screen, with the file and the line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/scene_table.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace content {

class LevelHotReload : public engine::Behaviour {
public:
    // Reads the file and, when it is good, starts the rebuild; returns the
    // fault otherwise.
    std::function<std::optional<std::string>()> reload;

    void Frame() override;
    const std::string& shownError() const { return shownError_; }

private:
    std::string shownError_;
    engine::Ref<engine::UiText> label_;
};

// The build of a level scene (build index `index`) that plays the latest good
// read of the entry's file, with F5 reading it again.
std::function<void(engine::World&)> ReloadableLevelScene(const SceneEntry& entry, int index,
                                                         LevelSceneExtras extras = nullptr);

// The build table of `table`, every level and mystery level reloadable with F5.
std::vector<engine::SceneDefinition> HotReloadingSceneTable(const SceneTableData& table);

}  // namespace content
