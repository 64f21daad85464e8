// The headless simulator: whole rides of the test levels.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/level_file.h"
#include "content/sim_runner.h"
#include "support/temp_dir.h"

namespace {

std::string LevelPath(const char* name) { return std::string(TR_SOURCE_DIR) + "/tests/levels/" + name; }

// Every call gets a new world over its own temporary data directory, so nothing one ride stores
// can reach the next. The seed goes in twice, to the world and, inside options, to the simulator.
// The directory is declared before the world, so the world is torn down first.
content::SimRun Ride(const char* level, const content::SimOptions& options) {
    content::LevelLoad load = content::LoadLevelFile(LevelPath(level));
    EXPECT_TRUE(load.level) << load.error.Describe();
    test::TempDir dir;
    engine::WorldOptions o;
    o.seed = options.seed;
    o.dataDir = dir.path();
    engine::World world(o);
    return content::RunSim(world, *load.level, options);
}

}  // namespace

// A refused run stops the whole test, because there is no result to read; a lost ride only marks a
// failure and the remaining levels are still ridden.
TEST(Sim, TheAutopilotWinsEveryTestLevel) {
    for (const char* level : {"skate_slalom.toml", "roller_run.toml", "bike_descent.toml", "helicopter_chase.toml"}) {
        content::SimOptions options;
        options.autopilot = true;
        content::SimRun run = Ride(level, options);
        ASSERT_TRUE(run.result) << run.error;
        EXPECT_EQ(run.result->outcome, "win") << level << "\n" << content::ToText(*run.result);
        EXPECT_GE(run.result->scoreMultiplier, 2.0f) << level;
    }
}

// With no steering in the script, the single start line is enough to reach the block, fall once
// and lose.
TEST(Sim, OnlyAStartLineRidesIntoTheCentreBlock) {
    content::SimOptions options;
    options.script = content::ParseInputScript("0.5 start\n", "start.txt").script;
    content::SimRun run = Ride("centre_block.toml", options);
    ASSERT_TRUE(run.result);
    EXPECT_EQ(run.result->outcome, "lose");
    EXPECT_EQ(run.result->falls, 1);

    // Without a start line the ride never starts.
    content::SimOptions idle;
    // Three seconds is well past the 0.5 at which the scripted ride starts, so a start from
    // anywhere else would show up as an event.
    idle.maxSeconds = 3;
    content::SimRun still = Ride("centre_block.toml", idle);
    EXPECT_EQ(still.result->outcome, "timeout");
    EXPECT_TRUE(still.result->events.empty());
}

// The two rides use separate worlds and directories, and their whole JSON texts are compared, so a
// difference in any written field fails the test.
TEST(Sim, TheSameSeedRepeatsTheRideAndTheJsonHasEveryField) {
    content::SimOptions options;
    options.autopilot = true;
    options.seed = 42;
    content::SimRun a = Ride("skate_slalom.toml", options);
    content::SimRun b = Ride("skate_slalom.toml", options);
    ASSERT_TRUE(a.result && b.result);
    EXPECT_EQ(content::ToJson(*a.result), content::ToJson(*b.result));
    auto j = nlohmann::json::parse(content::ToJson(*a.result));
    for (const char* field : {"level", "seed", "outcome", "seconds", "falls", "respawns", "score_multiplier", "events"})
        EXPECT_TRUE(j.contains(field)) << field;
    // The autopilot's start is the first event and comes at 0.5 seconds.
    EXPECT_EQ(j["events"][0]["name"], "OnStartGame");
    EXPECT_DOUBLE_EQ(j["events"][0]["t"].get<double>(), 0.5);
}

// Remote settings are pairs of texts. An unknown name leaves the run without a result, and the
// error must quote that name.
TEST(Sim, RemoteSettingsApplyToTheRunAndUnknownOnesAreRefused) {
    content::SimOptions options;
    options.remote = {{"no_such_setting", "1"}};
    content::SimRun bad = Ride("centre_block.toml", options);
    EXPECT_FALSE(bad.result);
    EXPECT_NE(bad.error.find("no_such_setting"), std::string::npos);

    // A known name is accepted. This checks that the run yields a result, not what the setting
    // changes in it.
    content::SimOptions speed;
    speed.maxSeconds = 1;
    speed.remote = {{"is_speed_boosts_enabled", "true"}};
    EXPECT_TRUE(Ride("centre_block.toml", speed).result);
}

// A lane that is not centred on 0: the autopilot still steers round a
// block in it, through the same pointer mapping a player's finger uses.
TEST(Sim, TheAutopilotSteersInALaneOffCentre) {
    // The lane runs from 1 to 9, with its middle at 5. Taking x as a block's middle, the first
    // covers 4.5 to 9.5 and the second 0.5 to 5.5, so the rider has to pass on the left, then
    // cross to the right.
    content::LevelLoad load = content::ParseLevel(R"(
[rider]
min_x = 1
max_x = 9
[[segment]]
length = 120
slope = 10
width = 24
[[obstacle]]
z = 40
x = 7
size = [5, 1.6, 1]
[[obstacle]]
z = 75
x = 3
size = [5, 1.6, 1]
[finish]
z = 110
size = [24, 3, 1]
)",
                                                  "off_centre.toml");
    ASSERT_TRUE(load.level) << load.error.Describe();
    content::SimOptions options;
    options.autopilot = true;
    test::TempDir dir;
    engine::WorldOptions o;
    o.dataDir = dir.path();
    engine::World world(o);
    content::SimRun run = content::RunSim(world, *load.level, options);
    ASSERT_TRUE(run.result) << run.error;
    // Checked beside the outcome, so a ride that fell and still won would not pass.
    EXPECT_EQ(run.result->falls, 0) << content::ToText(*run.result);
    EXPECT_EQ(run.result->outcome, "win") << content::ToText(*run.result);
}
