// The page's state as a hosting page (the browser build's tests) reads it
// while the whole game plays headless with the autopilot.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "content/game_session.h"
#include "content/page_state.h"
#include "engine/core/main_loop.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

// The test build with the test slalom (which the autopilot wins) as its levels.
std::string SlalomTable() {
    // Both file names are 17 characters long, and the new one does not contain the old, so each
    // pass removes one match and the loop ends.
    std::string text = test::TestSceneTable(2);
    std::string::size_type at;
    while ((at = text.find("centre_block.toml")) != std::string::npos) text.replace(at, 17, "skate_slalom.toml");
    return text;
}

}  // namespace

TEST(PageState, FollowsTheGameFromTheBootScreenThroughARideToTheNextLevel) {
    content::SceneTableLoad load = content::ParseSceneTable(SlalomTable(), "test build", test::TestLevelsFolder());
    ASSERT_TRUE(load.table) << load.error.Describe();
    test::TempDir dir;
    engine::WorldOptions o;
    o.seed = 3;
    o.dataDir = dir.path();
    engine::World world(o);
    content::GameOptions options;
    options.autopilot = true;
    // Caps the loop below in case the second level's start page never shows up.
    options.maxSeconds = 90;
    content::GameSession session(world, *load.table, options);
    ASSERT_TRUE(session.Start());
    // From here on PageStateText describes this world. The provider is global, so the test takes
    // it out again at the end.
    content::ShowPageState(world);

    // Read before the first step: there is no rider yet, and the position is then left out
    // altogether, not given as 0.
    const nlohmann::json boot = nlohmann::json::parse(engine::PageStateText());
    EXPECT_EQ(boot["scene_index"], 0);
    EXPECT_EQ(boot["page"], "boot");
    EXPECT_FALSE(boot.contains("rider_x"));
    EXPECT_FALSE(boot["riding"]);
    EXPECT_EQ(boot["outcome"], "");
    EXPECT_EQ(boot["boot_fill"], 0.0);

    // Every page seen in order, with the state the first time it was seen.
    std::vector<std::string> pages;
    // Grows together with pages, so firsts[i] is the state in which pages[i] was first seen.
    std::vector<nlohmann::json> firsts;
    long long lastFrames = -1;
    bool framesCount = true;
    double fill = 0;  // the boot screen's bar at its last frame
    bool fillGrows = true;
    while (session.Step()) {
        nlohmann::json s = nlohmann::json::parse(engine::PageStateText());
        if (s["page"] == "boot") {
            // Collected in a flag and checked once after the loop, so a fault does not print a
            // failure for each frame. The bar may stand still but not fall back.
            fillGrows = fillGrows && s["boot_fill"].get<double>() >= fill;
            fill = s["boot_fill"];
        } else {
            EXPECT_FALSE(s.contains("boot_fill"));
        }
        // The first pass has nothing to compare with, hence the -1. After that each step must add
        // exactly one frame, also across scene loads.
        if (lastFrames >= 0) framesCount = framesCount && s["frames"].get<long long>() == lastFrames + 1;
        lastFrames = s["frames"];
        // The level number is part of the key, so the start page of level 2 differs from that of
        // level 1: start:1 and start:2.
        std::string page = s["page"].get<std::string>() + ":" + std::to_string(s["level_displayer"].get<int>());
        if (pages.empty() || pages.back() != page) {
            pages.push_back(page);
            firsts.push_back(s);
        }
        // Stops before the autopilot plays on, so the list ends with the page that shows the next
        // level was reached.
        if (page == "start:2") break;
    }
    EXPECT_TRUE(framesCount);
    EXPECT_TRUE(fillGrows);
    EXPECT_NEAR(fill, 1.0, 1e-6);  // full before the level loads
    EXPECT_EQ(pages, (std::vector<std::string>{"boot:0", "start:1", "riding:1", "win:1", "start:2"}))
        << testing::PrintToString(pages);
    // An ASSERT, because the lines below index firsts up to 4.
    ASSERT_EQ(firsts.size(), 5u);
    const nlohmann::json& start = firsts[1];
    EXPECT_EQ(start["scene_index"], 13);
    EXPECT_FALSE(start["riding"]);
    EXPECT_TRUE(start["rider_on_screen"]) << start.dump();
    const nlohmann::json& riding = firsts[2];
    EXPECT_TRUE(riding["riding"]);
    EXPECT_TRUE(riding["rider_x"].is_number());
    EXPECT_EQ(riding["rider_screen"].size(), 2u);
    EXPECT_EQ(firsts[3]["outcome"], "win");
    // Compared with the first start page, so the test needs the won ride to have paid something
    // but does not fix the amount.
    EXPECT_GT(firsts[4]["money"].get<int>(), start["money"].get<int>());
    EXPECT_EQ(firsts[4]["scene_index"], 14);
    EXPECT_EQ(firsts[4]["outcome"], "");

    // Removed while the local world is still alive; the provider would otherwise stay installed
    // after it. Without a provider the text is an empty JSON object.
    engine::SetPageStateProvider(nullptr);
    EXPECT_EQ(engine::PageStateText(), "{}");
}
