// The whole game in a fresh world: a scene table (by default the test levels
// at the build indices the game uses), booted from scene 0 with its own save
// directory and steerable input, driven frame by frame at 1/60 s.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "content/scene_table.h"
#include "engine/storage/storage.h"
#include "support/probe.h"
#include "support/temp_dir.h"

namespace test {

// A build like the game's: boot, shop, showcase, three mystery levels, unused
// indices, and `levels` regular levels from index 13 (all the test slope).
inline std::string TestSceneTable(int levels = 3, int firstLevel = 13) {
    std::string text = "first_level = " + std::to_string(firstLevel) + "\n";
    for (int i = 1; i <= 3; ++i)
        text += "[[mystery_level]]\nname = \"MysteryLevel" + std::to_string(i) + "\"\nfile = \"centre_block.toml\"\n";
    for (int i = 0; i < levels; ++i)
        text += "[[level]]\nname = \"Level" + std::to_string(firstLevel + i) + "\"\nfile = \"centre_block.toml\"\n";
    return text;
}

inline std::filesystem::path TestLevelsFolder() { return std::filesystem::path(TR_SOURCE_DIR) / "tests" / "levels"; }

class GameFixture {
public:
    struct Options {
        std::string table = TestSceneTable();
        std::filesystem::path tableFile;  // a scene table file instead (levels/build.toml)
        std::filesystem::path dataDir;  // empty: a fresh one of the fixture's own
        std::uint64_t seed = 7;
        engine::RuntimePlatform platform = engine::RuntimePlatform::Desktop;
        engine::UtcClock clock;
        // Runs in the new world before the boot scene is built (stores are open).
        std::function<void(engine::World&)> beforeBoot;
    };

    GameFixture() : GameFixture(Options{}) {}
    explicit GameFixture(Options options) {
        content::SceneTableLoad load = options.tableFile.empty()
                                           ? content::ParseSceneTable(options.table, "test build", TestLevelsFolder())
                                           : content::LoadSceneTable(options.tableFile);
        if (!load.table) ADD_FAILURE() << load.error.Describe();
        table = *load.table;
        engine::WorldOptions o = TestOptions(options.seed);
        o.dataDir = options.dataDir.empty() ? dir.path() : options.dataDir;
        o.platform = options.platform;
        o.utcClock = options.clock;
        world = std::make_unique<engine::World>(o);
        auto source = std::make_unique<engine::DirectInput>();
        input = source.get();
        world->SetInputSource(std::move(source));
        world->SetBuildTable(content::SceneTable(table));
        if (options.beforeBoot) options.beforeBoot(*world);
        world->StartScene(0);
    }

    engine::StoredSettings& settings() { return engine::Settings(); }
    engine::SaveFile& save() { return engine::Save(); }
    int scene() const { return world->ActiveSceneIndex(); }

    // Runs frames until done() or the time runs out; true when done() came true.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (done()) return true;
            world->Frame();
        }
        return done();
    }
    bool RunUntilScene(int index, float maxSeconds = 5) {
        return RunUntil([&] { return scene() == index; }, maxSeconds);
    }

    TempDir dir;
    content::SceneTableData table;
    std::unique_ptr<engine::World> world;
    engine::DirectInput* input = nullptr;  // owned by the world
};

}  // namespace test
