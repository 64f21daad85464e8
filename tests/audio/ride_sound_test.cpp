// Sound never steers a ride: a seeded run is the same heard, muted or
// without a device, and what a ride plays reaches the output.
#include <gtest/gtest.h>

#include "content/level_file.h"
#include "content/sim_runner.h"
#include "economy/save_data_manager.h"
#include "engine/storage/storage.h"
#include "support/temp_dir.h"
#include "support/wave_capture.h"

namespace {

enum class Sound { None, On, Muted };

struct Ride {
    std::string json;
    double heardRms = 0;
    double firstSound = -1;
};

Ride RideWith(const char* level, Sound sound) {
    content::LevelLoad load = content::LoadLevelFile(std::string(TR_SOURCE_DIR) + "/tests/levels/" + level);
    EXPECT_TRUE(load.level) << load.error.Describe();
    test::WaveCapture wave;
    if (sound != Sound::None && !wave.Open()) return {};
    Ride out;
    {
        test::TempDir dir;
        engine::WorldOptions o;
        o.seed = 42;
        o.dataDir = dir.path();
        engine::World world(o);
        if (sound == Sound::Muted) {
            // The player's sound switch, off: the level's settings panel
            // applies it to the listener.
            engine::Save().SaveBool("isAudioEnabled", false);
            engine::SceneObject& save = world.CreateObject("SaveDataManager");
            save.AddComponent<SaveDataManager>();
            save.KeepAcrossLoads();
        }
        content::SimOptions options;
        options.seed = 42;
        options.autopilot = true;
        content::SimRun run = content::RunSim(world, *load.level, options);
        EXPECT_TRUE(run.result) << run.error;
        if (run.result) out.json = content::ToJson(*run.result);
        wave.WaitUntil(0.3);  // let the device mix what the ride started
    }
    if (sound != Sound::None) {
        wave.Finish();
        out.heardRms = wave.Rms(0, wave.seconds());
        out.firstSound = wave.FirstSound();
    }
    return out;
}

TEST(RideSound, ASeededRideIsTheSameHeardMutedOrSilent) {
    for (const char* level : {"skate_slalom.toml", "bike_descent.toml"}) {
        SCOPED_TRACE(level);
        Ride silent = RideWith(level, Sound::None);
        Ride heard = RideWith(level, Sound::On);
        Ride muted = RideWith(level, Sound::Muted);
        if (heard.json.empty()) GTEST_SKIP() << "OpenAL cannot open its wave-file output here";
        EXPECT_EQ(heard.json, silent.json);
        EXPECT_EQ(muted.json, silent.json);
        EXPECT_GE(heard.firstSound, 0);  // the ride was heard
        EXPECT_LT(muted.heardRms, 0.002);
    }
}

}  // namespace
