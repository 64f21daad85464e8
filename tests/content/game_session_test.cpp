// The whole game driven headless from the boot scene.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>

#include "content/game_session.h"
#include "content/input_script.h"
#include "core/player_controller.h"
#include "setpieces/characters_manager.h"
#include "support/game_fixture.h"

namespace {

struct Play {
    std::string table = test::TestSceneTable(3);
    std::string script;  // empty: none
    bool autopilot = false;
    double seconds = 10;
    std::filesystem::path dataDir;  // empty: a fresh one
    std::vector<std::pair<std::string, std::string>> remote;
    std::optional<float> frame;  // seconds per frame, as a window's clock gives them; none: the fixed 1/60 s
    std::optional<std::filesystem::path> tableFile;  // a scene table file instead of `table`
};

// The test build with the test slalom (which the autopilot wins) as its levels.
std::string SlalomTable(int levels = 2) {
    std::string text = test::TestSceneTable(levels);
    std::string::size_type at;
    while ((at = text.find("centre_block.toml")) != std::string::npos) text.replace(at, 17, "skate_slalom.toml");
    return text;
}

nlohmann::json PlayGame(const Play& p, std::string* error = nullptr) {
    content::SceneTableLoad load = p.tableFile ? content::LoadSceneTable(*p.tableFile)
                                               : content::ParseSceneTable(p.table, "test build", test::TestLevelsFolder());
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
    while (session.Step(p.frame)) {
    }
    return nlohmann::json::parse(content::ToJson(session.Result()));
}

std::vector<std::string> Names(const nlohmann::json& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e["name"]);
    return out;
}

// The scene loads of a run as build indices.
std::vector<int> SceneIndices(const nlohmann::json& j) {
    std::vector<int> out;
    for (const auto& e : j["scenes"]) out.push_back(e["index"]);
    return out;
}

// The first time a press of handler was accepted, or -1.
double Accepted(const nlohmann::json& j, const std::string& handler) {
    for (const auto& p : j["presses"])
        if (p["handler"] == handler && p["accepted"] == true) return p["t"];
    return -1;
}

// The states one machine entered, in order ("screens" or "emergency").
std::vector<std::string> States(const nlohmann::json& j, const std::string& machine) {
    std::vector<std::string> out;
    for (const auto& p : j["pages"])
        if (p["machine"] == machine) out.push_back(p["state"]);
    return out;
}

double TimeOf(const nlohmann::json& list, const std::string& key, const std::string& value) {
    for (const auto& e : list)
        if (e[key] == value) return e["t"];
    return -1;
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

TEST(GameSession, LevelOneIsWonAndTheAutoAdvanceAloneCarriesItToLevelTwoWhichASecondRunResumes) {
    test::TempDir dir;
    Play p;
    p.table = SlalomTable(2);
    p.autopilot = true;
    p.seconds = 35;  // level 2 loads at about 28 s
    p.dataDir = dir.path();
    nlohmann::json first = PlayGame(p);
    ASSERT_FALSE(first.is_null());
    ASSERT_EQ(SceneIndices(first), (std::vector<int>{0, 13, 14})) << first["scenes"].dump();
    EXPECT_GE(Accepted(first, "OnPressStartGame"), 2.0);  // the start page's own button
    EXPECT_LT(Accepted(first, "OnPressGoNextLevelButton"), 0) << "nobody pressed next";
    // The win, the page 3 s later, and level 2 about 6.3 s after that, when the fill is full.
    double win = TimeOf(first["events"], "name", "OnWinGame");
    ASSERT_GT(win, 0);
    std::vector<std::string> screens = States(first, "screens");
    ASSERT_GE(screens.size(), 4u);
    EXPECT_EQ(screens[0], "MainMenu");
    EXPECT_EQ(screens[1], "FromMainMenuToGameScene");
    EXPECT_EQ(screens[2], "FromGameSceneToWinPage");
    EXPECT_EQ(screens[3], "MainMenu");  // level 2's start page
    EXPECT_NEAR(TimeOf(first["pages"], "state", "FromGameSceneToWinPage") - win, 3.0, 0.05);
    double second = first["scenes"][2]["t"];
    EXPECT_NEAR(second - win, 3.0 + 1.1 / 0.175, 0.2);
    EXPECT_EQ(first["settings"]["level"], 14);
    EXPECT_EQ(first["settings"]["levelDisplayer"], 2);
    // 50 to start with and the win's payout, 50 times the last pane's multiplier.
    int payout = static_cast<int>(first["settings"]["ScoreMultiplier"].get<double>() * 50);
    EXPECT_GT(payout, 0);
    EXPECT_EQ(first["settings"]["Money"], 50 + payout);

    p.autopilot = false;
    p.seconds = 4;
    nlohmann::json again = PlayGame(p);
    EXPECT_EQ(SceneIndices(again), (std::vector<int>{0, 14}));
    EXPECT_EQ(again["settings"]["level"], 14);
    EXPECT_EQ(again["settings"]["levelDisplayer"], 2);
    EXPECT_EQ(again["settings"]["Money"], first["settings"]["Money"]);
    EXPECT_EQ(States(again, "screens"), (std::vector<std::string>{"MainMenu"}));
}

// The window's autopilot (a browser's ?autopilot too) steps the game by the
// frame's real length: the physics keeps its fixed step whatever the frame
// rate, and the autopilot's steering follows the clock, so it wins the
// game's own first level at a fast screen's 144 fps as at 10 fps (the
// longest frame the window's clock counts; a slower page plays in slow motion).
TEST(GameSession, TheAutopilotWinsTheGamesFirstLevelAtAnyFrameRate) {
    for (float fps : {10.0f, 20.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(testing::Message() << fps << " fps");
        Play p;
        p.tableFile = std::filesystem::path(TR_SOURCE_DIR) / "levels" / "build.toml";
        p.autopilot = true;
        p.frame = 1.0f / fps;
        p.seconds = 45;
        nlohmann::json j = PlayGame(p);
        ASSERT_FALSE(j.is_null());
        EXPECT_GT(TimeOf(j["events"], "name", "OnWinGame"), 0) << Names(j["events"]).size() << " events";
        EXPECT_LT(TimeOf(j["events"], "name", "OnLooseGame"), 0);
        EXPECT_EQ(j["settings"]["levelDisplayer"], 2);
    }
}

TEST(GameSession, PagesListTheLosePageAndTheEmergencyButtonSixSecondsAfterTheFall) {
    // No steering: straight into the centre block; no save point, so the level is lost.
    Play p;
    p.script = "3.0 press OnPressStartGame\n";
    p.seconds = 16;
    nlohmann::json j = PlayGame(p);
    EXPECT_GT(Accepted(j, "OnPressStartGame"), 0);
    double fall = TimeOf(j["events"], "name", "OnPlayerTouchObstacles");
    double lost = TimeOf(j["events"], "name", "OnLooseGame");
    ASSERT_GT(fall, 0);
    ASSERT_GT(lost, 0);
    EXPECT_EQ(States(j, "screens"),
              (std::vector<std::string>{"MainMenu", "FromMainMenuToGameScene", "FromGameSceneToLosePage"}));
    EXPECT_NEAR(TimeOf(j["pages"], "state", "FromGameSceneToLosePage") - lost, 0.1, 0.02);
    EXPECT_EQ(States(j, "emergency"), (std::vector<std::string>{"DisplayEmergencyRestartButton"}));
    EXPECT_NEAR(TimeOf(j["pages"], "state", "DisplayEmergencyRestartButton") - fall, 6.0, 0.02);
}

TEST(GameSession, TheAutopilotDismissesLevelThreesRatingSheetWithNotNowAndRidesOn) {
    Play p;
    p.table = SlalomTable(3);
    p.autopilot = true;
    p.seconds = 120;
    nlohmann::json j = PlayGame(p);
    ASSERT_FALSE(j.is_null());
    std::vector<int> scenes = SceneIndices(j);
    ASSERT_GE(scenes.size(), 4u) << j["scenes"].dump();
    EXPECT_EQ(scenes[3], 15);
    double third = j["scenes"][3]["t"];
    double notNow = Accepted(j, "OnPressNotNow");
    EXPECT_GE(notNow, third) << j["presses"].dump();
    // The ride of level 3 starts after the sheet has gone.
    double start = -1;
    for (const auto& press : j["presses"])
        if (press["handler"] == "OnPressStartGame" && press["accepted"] == true && press["t"] > third) {
            start = press["t"];
            break;
        }
    EXPECT_GT(start, notNow);
    bool rode = false;
    for (const auto& e : j["events"]) rode = rode || (e["name"] == "OnStartGame" && e["scene"] == "Level15");
    EXPECT_TRUE(rode);
}

TEST(GameSession, AScriptedRoadThroughTheShopAndAMysteryLevel) {
    // The script and build of the README's example, as `tumbleroll --headless
    // --scenes tests/levels/shop_road_build.toml --input tests/levels/shop_road.txt
    // --remote money_on_start=6000` plays them.
    content::SceneTableLoad load = content::LoadSceneTable(test::TestLevelsFolder() / "shop_road_build.toml");
    ASSERT_TRUE(load.table) << load.error.Describe();
    content::ScriptLoad script = content::LoadInputScript(test::TestLevelsFolder() / "shop_road.txt");
    ASSERT_TRUE(script.script) << script.error.Describe();
    test::TempDir dir;
    engine::WorldOptions o;
    o.seed = 3;
    o.dataDir = dir.path();
    engine::World world(o);
    content::GameOptions options;
    options.script = script.script;
    options.maxSeconds = 82;
    options.remote = {{"money_on_start", "6000"}};
    content::GameSession session(world, *load.table, options);
    ASSERT_TRUE(session.Start()) << session.error();
    std::vector<std::string> riders;  // the rider shown in each level scene, in turn
    while (session.Step()) {
        PlayerController* p = PlayerController::Instacne.get();
        if (!p || !p->isOnVehicle) continue;
        std::string name = world.ActiveSceneName() + ":";
        for (auto& c : p->object().GetComponentInChildren<CharactersManager>()->characters)
            if (c && c->activeInHierarchy()) name += c->name;
        if (riders.empty() || riders.back() != name) riders.push_back(name);
    }
    nlohmann::json j = nlohmann::json::parse(content::ToJson(session.Result()));

    for (const auto& press : j["presses"]) EXPECT_TRUE(press["accepted"].get<bool>()) << press.dump();
    std::vector<int> scenes;
    for (const auto& s : j["scenes"]) scenes.push_back(s["index"]);
    // Boot, level 1, shop, level 1 again, level 2, level 3, showcase, the
    // mystery level, the next regular level (stored "level" + 1), showcase, back.
    EXPECT_EQ(scenes, (std::vector<int>{0, 13, 1, 13, 14, 15, 2, 3, 16, 2, 16}));
    EXPECT_EQ(riders, (std::vector<std::string>{"Level13:Rollo", "Level13:Viriv", "Level14:Viriv", "Level15:Viriv",
                                                 "MysteryLevel1:Viriv", "Level16:Viriv"}));

    // The stores hold what the shop and the showcase wrote, and nothing else of theirs.
    const nlohmann::json& save = j["save"];
    EXPECT_EQ(save["Character0"], 1);
    EXPECT_EQ(save["Character2"], 1);
    EXPECT_FALSE(save.contains("Character1"));
    EXPECT_EQ(save["CharacterInUse"], 2);
    EXPECT_EQ(save["LowestUnlockableItemPrice"], 500);  // Rarod, still locked
    EXPECT_EQ(save["TotalNumberOfUnlockedCharacters"], 2);
    EXPECT_EQ(save["MysteryLevelName (UiText)0"], true);
    EXPECT_EQ(save["TotalNumberOfUnlockedMysteryLevels"], 2);
    const nlohmann::json& settings = j["settings"];
    EXPECT_EQ(settings["level"], 16);
    EXPECT_EQ(settings["levelDisplayer"], 3);  // the mystery level's win does not count as a level
    // 6000 - 2000 (Viriv) + 3 wins × 100 - 100 (the unlock).
    EXPECT_EQ(settings["Money"], 4200);
    EXPECT_FALSE(settings.contains("GemCount"));

    std::vector<std::string> design;
    for (const auto& e : j["analytics"])
        if (e["kind"] == "design") design.push_back(e["name"]);
    for (const char* name : {"Character_Unlocked:CharacterIndex_2:1", "CharacterEquipped:CharacterIndex_2",
                             "MysteryLevel_Unlocked:MysteryLevelIndex_0:3", "Closed_MysteryLevelsShowcaseScene"})
        EXPECT_NE(std::find(design.begin(), design.end(), name), design.end()) << name;
}
