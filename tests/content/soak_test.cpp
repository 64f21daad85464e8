// Fifty levels one after another in one process, each in a world of its own,
// as a long play session loads them: every ride ends, and the sanitizer build's
// leak check at exit finds nothing left over from any of them. (The soak
// benchmark rides 1,000 and measures the growth of resident memory.)
#include <gtest/gtest.h>

#include "content/level_file.h"
#include "content/level_table.h"
#include "content/sim_runner.h"
#include "engine/core/log.h"
#include "support/temp_dir.h"

TEST(Soak, FiftyLevelsInOneProcessEachRideEnds) {
    std::vector<content::LevelData> levels;
    for (const auto& file : content::RegularLevelFiles(std::string(TR_SOURCE_DIR) + "/levels")) {
        content::LevelLoad load = content::LoadLevelFile(file.string());
        ASSERT_TRUE(load.level) << load.error.Describe();
        levels.push_back(std::move(*load.level));
    }
    ASSERT_FALSE(levels.empty());
    engine::Log::SetQuiet(true);
    for (int i = 0; i < 50; ++i) {
        test::TempDir dir;
        engine::WorldOptions o;
        o.seed = static_cast<std::uint64_t>(i);
        o.dataDir = dir.path();
        engine::World world(o);
        content::SimOptions options;
        options.seed = o.seed;
        options.autopilot = true;
        options.maxSeconds = 4;  // the level's build, its start and a stretch of riding
        const content::LevelData& level = levels[static_cast<std::size_t>(i) % levels.size()];
        content::SimRun run = content::RunSim(world, level, options);
        ASSERT_TRUE(run.result) << level.name << ": " << run.error;
        EXPECT_GT(run.result->seconds, 3.9) << level.name;
    }
    engine::Log::SetQuiet(false);
}
