// The whole game driven headless from the boot scene.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/game_session.h"
#include "support/game_fixture.h"

namespace {

struct Play {
    std::string table = test::TestSceneTable(3);
    std::string script;  // empty: none
    bool autopilot = false;
    double seconds = 10;
    std::filesystem::path dataDir;  // empty: a fresh one
    std::vector<std::pair<std::string, std::string>> remote;
};

// The test build with the test slalom (which the autopilot wins) as its levels.
std::string SlalomTable(int levels = 2) {
    std::string text = test::TestSceneTable(levels);
    std::string::size_type at;
    while ((at = text.find("centre_block.toml")) != std::string::npos) text.replace(at, 17, "skate_slalom.toml");
    return text;
}

nlohmann::json PlayGame(const Play& p, std::string* error = nullptr) {
    content::SceneTableLoad load = content::ParseSceneTable(p.table, "test build", test::TestLevelsFolder());
    EXPECT_TRUE(load.table) << load.error.Describe();
    test::TempDir dir;
    engine::WorldOptions o;
    o.seed = 3;
    o.dataDir = p.dataDir.empty() ? dir.path() : p.dataDir;
    engine::World world(o);
    content::GameOptions options;
    options.autopilot = p.autopilot;
    options.maxSeconds = p.seconds;
    options.remote = p.remote;
    if (!p.script.empty()) {
        content::ScriptLoad script = content::ParseInputScript(p.script, "test script");
        EXPECT_TRUE(script.script) << script.error.Describe();
        options.script = script.script;
    }
    content::GameSession session(world, *load.table, options);
    if (!session.Start()) {
        if (error) *error = session.error();
        return nullptr;
    }
    while (session.Step()) {
    }
    return nlohmann::json::parse(content::ToJson(session.Result()));
}

std::vector<std::string> Names(const nlohmann::json& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e["name"]);
    return out;
}

}  // namespace

TEST(GameSession, AFreshRunBootsIntoTheFirstRegularLevel) {
    Play p;
    p.table = SlalomTable();
    p.autopilot = true;
    p.seconds = 6;
    nlohmann::json j = PlayGame(p);
    ASSERT_FALSE(j.is_null());
    ASSERT_GE(j["scenes"].size(), 2u);
    EXPECT_EQ(j["scenes"][0]["index"], 0);
    EXPECT_EQ(j["scenes"][0]["name"], "SplashScreen");
    EXPECT_EQ(j["scenes"][1]["index"], 13);
    EXPECT_EQ(j["scene"]["index"], 13);
    EXPECT_EQ(j["settings"]["level"], 13);
    EXPECT_EQ(j["settings"]["levelDisplayer"], 1);
    EXPECT_EQ(j["settings"]["Profile4"], 1);
    EXPECT_TRUE(j["settings"]["MysteryLevel1"].is_string());
    EXPECT_EQ(j["save"]["reservedLevelCount"], 13);
    EXPECT_TRUE(j["analytics"].is_array());
    auto events = Names(j["events"]);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "OnStartGame");
    EXPECT_EQ(j["events"][0]["scene"], "Level13");
    // The start camera first, then the follower once the ride starts.
    auto cameras = Names(j["cameras"]);
    ASSERT_GE(cameras.size(), 2u);
    EXPECT_EQ(cameras[0], "CM vcam Start");
    EXPECT_EQ(cameras[1], "CM vcam Follower");
}

TEST(GameSession, PressesAreRefusedUnlessAPlayerCouldPress) {
    Play p;
    p.script =
        "0.5 press OnPressStartGame   # still on the boot screen\n"
        "3.0 press NoSuchHandler\n"
        "3.5 tap 0.5 0.5\n";
    p.seconds = 4;
    nlohmann::json j = PlayGame(p);
    ASSERT_EQ(j["presses"].size(), 2u);
    EXPECT_EQ(j["presses"][0]["handler"], "OnPressStartGame");
    EXPECT_EQ(j["presses"][0]["accepted"], false);
    EXPECT_EQ(j["presses"][0]["reason"], "no such button");
    EXPECT_EQ(j["presses"][1]["accepted"], false);
}

TEST(GameSession, ABadRemoteSettingIsRefused) {
    Play p;
    p.remote = {{"no_such_setting", "1"}};
    std::string error;
    EXPECT_TRUE(PlayGame(p, &error).is_null());
    EXPECT_NE(error.find("no_such_setting"), std::string::npos);
}
