// A world for the scenes around the levels (the shop, the showcase): the
// objects kept from the boot scene (saved progress, remote settings), stored
// values set before the scene is built, a build table whose other indices are
// empty stand-ins, and the design events sent.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "economy/progress_keys.h"
#include "economy/save_data_manager.h"
#include "engine/services/services.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "services/remote_configs_manager.h"
#include "support/probe.h"
#include "support/temp_dir.h"

namespace test {

class MenuFixture {
public:
    // prepare runs once the stores and the kept objects exist, before the scene is built.
    MenuFixture(int sceneIndex, std::function<void(engine::World&)> buildScene,
                const std::function<void(RemoteConfigsManager&)>& prepare = nullptr, bool withRemote = true) {
        engine::WorldOptions o = TestOptions();
        o.dataDir = dir.path();
        world = std::make_unique<engine::World>(o);
        engine::SceneObject& remote = world->CreateObject("RemoteConfigInitializer");
        remote.KeepAcrossLoads();
        auto& record = remote.AddComponent<RemoteConfigsManager>();
        record.SetDefaultRemoteValues();  // as the boot scene does
        if (!withRemote) world->Destroy(remote);
        if (prepare) prepare(record);
        // Made after the stored values, so that its caches hold them.
        world->CreateObject("SaveDataManager").AddComponent<SaveDataManager>();
        std::vector<engine::SceneDefinition> table;
        for (int i = 0; i < 16; ++i) table.push_back({"Scene" + std::to_string(i), [](engine::World&) {}});
        table[static_cast<std::size_t>(sceneIndex)] = {"Menu", std::move(buildScene)};
        world->SetBuildTable(table);
        world->StartScene(sceneIndex);
        world->Frame();
    }

    // The design event names sent so far, in order.
    std::vector<std::string> DesignEvents() const {
        std::vector<std::string> names;
        for (const engine::AnalyticsEvent& e : engine::AnalyticsOutbox::Current().Recorded())
            if (e.kind == "design") names.push_back(e.name);
        return names;
    }
    // The button bound to this handler ("PurchaseCharacter(2)").
    engine::UiButton* Button(const std::string& handler) const {
        for (const auto& o : world->ActiveScene().objects())
            if (auto* b = o->GetComponent<engine::UiButton>(); b && b->handler == handler) return b;
        return nullptr;
    }
    // Shown, interactable and not covered: what a player could press.
    bool Pressable(const std::string& handler) const {
        return world->Subsystem<engine::UiSystem>().CheckPress(handler).verdict ==
               engine::UiSystem::PressVerdict::Pressable;
    }
    // Presses it the way a tap would (refused unless pressable).
    bool Press(const std::string& handler) {
        if (!Pressable(handler)) return false;
        Button(handler)->Press();
        return true;
    }

    TempDir dir;
    std::unique_ptr<engine::World> world;
};

}  // namespace test
