// A frame of a test level, drawn on a desktop GL context and on a GLES one
// (as on a phone): both pictures must agree, and the rider must be in view.
#include <gtest/gtest.h>

#include <cmath>

#include "content/level_file.h"
#include "content/sim_runner.h"
#include "engine/render/render.h"
#include "support/temp_dir.h"

namespace {

struct Frame {
    std::vector<std::uint8_t> rgba;
    bool drawn = false;
    std::string why;
};

Frame DrawLevelAt(bool gles, float seconds) {
    Frame out;
    content::LevelLoad load = content::LoadLevelFile(std::string(TR_SOURCE_DIR) + "/tests/levels/skate_slalom.toml");
    test::TempDir dir;
    engine::WorldOptions o;
    o.dataDir = dir.path();
    engine::World world(o);
    world.input().screenWidth = 270;
    world.input().screenHeight = 480;
    content::SimOptions options;
    options.autopilot = true;
    content::SimSession session(world, *load.level, options);
    EXPECT_TRUE(session.Start());
    while (session.seconds() < seconds && session.Step()) {
    }
    engine::RenderOptions ro;
    ro.width = 270;
    ro.height = 480;
    ro.offscreen = true;
    ro.vsync = false;
    ro.gles = gles;
    auto& renderer = world.Subsystem<engine::Renderer>();
    if (!renderer.Open(ro)) {
        out.why = renderer.error();
        return out;
    }
    world.Frame();
    out.rgba = renderer.ReadPixels();
    out.drawn = true;
    return out;
}

}  // namespace

TEST(LevelPicture, DesktopAndPhoneContextsDrawTheSameRide) {
    Frame core = DrawLevelAt(false, 3.0f);
    if (!core.drawn) GTEST_SKIP() << "No GL context on this machine: " << core.why;
    Frame es = DrawLevelAt(true, 3.0f);
    ASSERT_TRUE(es.drawn) << es.why;
    ASSERT_EQ(core.rgba.size(), es.rgba.size());
    double diff = 0;
    for (std::size_t i = 0; i < core.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) diff += std::abs(core.rgba[i + c] - es.rgba[i + c]);
    EXPECT_LT(diff / static_cast<double>(core.rgba.size() / 4 * 3), 2.0);

    // The rider's orange shirt shows in the middle third of the picture.
    int shirt = 0;
    for (int y = 160; y < 400; ++y)
        for (int x = 90; x < 180; ++x) {
            const std::uint8_t* p = &core.rgba[static_cast<std::size_t>((y * 270 + x) * 4)];
            shirt += p[0] > 200 && p[1] > 70 && p[1] < 150 && p[2] < 110 ? 1 : 0;
        }
    EXPECT_GT(shirt, 30) << "the rider is not where the follow camera should show it";
}
