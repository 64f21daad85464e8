// Around the levels: the banner, the way back from the shop and showcase
// scenes, and the scene table they come from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "camera/camera_manager.h"
#include "content/level_file.h"
#include "content/level_scene.h"
#include "core/events_controller.h"
#include "core/player_controller.h"
#include "economy/progress_keys.h"
#include "engine/ui/ui.h"
#include "screens/level_count_display.h"
#include "support/game_fixture.h"

namespace keys = progress_keys;
using test::GameFixture;

namespace {

// Searches again on each call, because a scene load replaces the banner. No step of the chain is
// checked, so a scene with a LevelCountDisplay object must be active.
engine::UiText& Banner() {
    return *engine::World::Current().Find("LevelCountDisplay")->GetComponent<LevelCountDisplay>()->levelCountText;
}

}  // namespace

TEST(LevelBanner, PopsInAtTheStartAndShrinksAwayAfterTheWin) {
    GameFixture game;
    ASSERT_TRUE(game.RunUntilScene(13));
    // A fresh boot stores 1, so 7 proves that the banner's text comes from the stored number and
    // is not a fixed one.
    game.settings().SetInt(keys::LevelDisplayer, 7);
    game.world->Frame();
    EXPECT_EQ(Banner().scale, 0);  // laid out at scale 0
    EventsController::Instance->OnStartGame.Raise();
    EXPECT_EQ(Banner().text, "Level 7");
    // Stops 0.05 s before the delay ends, to show that the banner has not begun to grow.
    game.world->RunFor(0.45f);
    EXPECT_EQ(Banner().scale, 0);  // half a second of delay
    // Now 1.05 s after the start: the delay of 0.5 s is over and at most 0.55 s were left for the
    // growth.
    game.world->RunFor(0.6f);
    EXPECT_FLOAT_EQ(Banner().scale, 1);
    EventsController::Instance->OnWinGame.Raise();
    game.world->RunFor(3.95f);
    EXPECT_FLOAT_EQ(Banner().scale, 1);  // four seconds of delay
    // 5.05 s after the win, so the shrinking that follows the four seconds has to be done within
    // 1.05 s.
    game.world->RunFor(1.1f);
    EXPECT_FLOAT_EQ(Banner().scale, 0);
}

TEST(LevelBanner, AMysteryLevelShowsItsName) {
    GameFixture game;
    ASSERT_TRUE(game.RunUntilScene(13));
    // Mystery scenes begin at index 3, so index 4 is the second of them. The frames that follow
    // let the load happen before the event is raised on the new scene's hub.
    game.world->LoadScene(4);
    game.world->RunFrames(2);
    EventsController::Instance->OnStartGame.Raise();
    EXPECT_EQ(Banner().text, "MysteryLevel2");
}

TEST(ShopAndShowcase, CloseReturnsToTheStoredLevel) {
    // The first element is spelled as a std::pair so that the list's type can be deduced; the
    // second then converts to it.
    for (auto [index, handler] : {std::pair{1, "CloseShop"}, {2, "CloseMysteryLevelShowcaseScene"}}) {
        SCOPED_TRACE(handler);
        GameFixture game;
        ASSERT_TRUE(game.RunUntilScene(13));
        // Differs from scene 13, which was just left, so the test can tell a return to the stored
        // level from a return to the previous scene.
        game.settings().SetInt(keys::Level, 14);
        game.world->LoadScene(index);
        game.world->RunFrames(2);
        // Finds the button by the name of its handler and gives a point where a press would reach
        // it. A covered or disabled button fails here with its verdict, and not later as a scene
        // that does not load.
        auto check = game.world->Subsystem<engine::UiSystem>().CheckPress(handler);
        ASSERT_EQ(check.verdict, engine::UiSystem::PressVerdict::Pressable);
        game.input->Tap(check.point);
        EXPECT_TRUE(game.RunUntilScene(14, 0.2f));
    }
}

TEST(SceneTable, RefusesBadTablesWithTheLineAndReason) {
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"first_level = 13\n", 0, "at least one regular level"},
        {"first_level = 2\n[[level]]\nfile = \"centre_block.toml\"\n", 1, "first_level must be from 3"},
        {"[[level]]\nfile = \"missing.toml\"\n", 1, "missing.toml is refused"},
        {"[[level]]\nfile = \"centre_block.toml\"\nspeed = 3\n", 3, "unknown key 'speed'"},
        {"[[level]]\nfile = \"centre_block.toml\"\n[[level]]\nfile = \"centre_block.toml\"\n", 0,
         "two scenes are named 'centre_block'"},
        {"[[mystery_level]]\nfile = \"centre_block.toml\"\n[[level]]\nfile = \"centre_block.toml\"\n", 1,
         "needs name"},
        {"first_level = \"x\"\n", 1, "whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        content::SceneTableLoad load = content::ParseSceneTable(c.text, "build.toml", test::TestLevelsFolder());
        ASSERT_FALSE(load.table);
        EXPECT_EQ(load.error.line, c.line);
        // Looks only for a part of the reason, so the wording around it can change without
        // breaking the cases.
        EXPECT_NE(load.error.reason.find(c.reason), std::string::npos) << load.error.reason;
    }
}

TEST(SceneTable, TheShippedTableLoads) {
    content::SceneTableLoad load =
        content::LoadSceneTable(std::filesystem::path(TR_SOURCE_DIR) / "levels" / "build.toml");
    ASSERT_TRUE(load.table) << load.error.Describe();
    const auto& scenes = load.table->scenes;
    EXPECT_EQ(load.table->firstLevel, 13);
    // Must hold before scenes are indexed below; it also guarantees at least one regular level at
    // 13.
    ASSERT_GT(scenes.size(), 13u);
    EXPECT_EQ(scenes[0].kind, content::SceneKind::Boot);
    EXPECT_EQ(scenes[1].kind, content::SceneKind::Shop);
    EXPECT_EQ(scenes[2].kind, content::SceneKind::Showcase);
    for (int i = 3; i <= 5; ++i) EXPECT_EQ(scenes[static_cast<std::size_t>(i)].kind, content::SceneKind::MysteryLevel);
    for (std::size_t i = 13; i < scenes.size(); ++i) EXPECT_EQ(scenes[i].kind, content::SceneKind::Level);
    // The levels are parsed when their scenes are first built: each one reads.
    for (const content::SceneEntry& scene : scenes) {
        // Entries such as the boot scene have no level file to read.
        if (!scene.level) continue;
        SCOPED_TRACE(scene.name);
        // Going through level is what parses the file, and a refused file throws there. The outer
        // macro turns that into a failure with the scene's name, and the loop goes on to the next
        // one.
        EXPECT_NO_THROW(EXPECT_FALSE(scene.level->segments.empty()));
    }
}

TEST(SceneTable, ALevelRefusedWhenItsSceneIsBuiltNamesTheTablesLineAndTheLevelsReason) {
    test::TempDir dir;
    std::filesystem::copy_file(test::TestLevelsFolder() / "centre_block.toml", dir.path() / "good.toml");
    {
        // The inner block closes the stream, so the text is on disk before the table is parsed.
        std::ofstream bad(dir.path() / "bad.toml");
        bad << "[[segment]]\nlength = \"long\"\n";
    }
    const char* text = "[[level]]\nfile = \"good.toml\"\n\n[[level]]\nfile = \"bad.toml\"\n";
    content::SceneTableLoad load = content::ParseSceneTable(text, "build.toml", dir.path());
    ASSERT_TRUE(load.table) << load.error.Describe();
    const auto& scenes = load.table->scenes;
    // With the first level at 13 by default, two levels give 13 + 2 = 15 scenes, the good one at
    // 13 and the bad one at 14.
    ASSERT_EQ(scenes.size(), 15u);
    // A bad neighbour must not keep a good level from being read.
    EXPECT_FALSE(scenes[13].level->segments.empty());
    // The text was read with the table: a change after it is not seen.
    std::filesystem::remove(dir.path() / "bad.toml");
    try {
        (void)*scenes[14].level;
        // Reached only when nothing was thrown. A try block is used because the message itself is
        // examined, which EXPECT_THROW would not allow.
        ADD_FAILURE() << "the bad level was read";
    } catch (const content::LevelRefused& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind("build.toml:4: level file bad.toml is refused: ", 0), 0u) << what;
        EXPECT_NE(what.find("bad.toml:2"), std::string::npos) << what;
    }
    // Building the scene stops there too, with the same reason.
    engine::WorldOptions options = test::TestOptions();
    options.dataDir = dir.path();
    engine::World world(options);
    // Passes a copy of the table. The bad entry has already thrown once above and must throw again
    // when the scene is started.
    world.SetBuildTable(content::SceneTable(*load.table));
    EXPECT_THROW(world.StartScene(14), content::LevelRefused);
}

namespace {

// A start button over the whole screen, as the start page has.
class StartButton : public engine::Behaviour {
public:
    void OnPressStartGame() { EventsController::Instance->OnStartGame.Raise(); }
};

}  // namespace

TEST(FrameOrder, AStartPressInALevelsFirstFrameStartsTheRide) {
    test::TempDir dir;
    engine::WorldOptions o = test::TestOptions();
    o.dataDir = dir.path();
    engine::World world(o);
    auto source = std::make_unique<engine::DirectInput>();
    // The world takes ownership of the source, so a plain pointer is kept to feed it taps.
    engine::DirectInput* input = source.get();
    world.SetInputSource(std::move(source));
    content::LevelLoad level = content::LoadLevelFile(test::TestLevelsFolder() / "centre_block.toml");
    ASSERT_TRUE(level.level);
    // The builder refers to level and does not copy it, so level has to live for as long as this
    // scene may be built.
    world.SetBuildTable({{"Level", [&](engine::World& w) {
                              content::BuildLevelScene(w, *level.level);
                              auto& button = w.CreateObject("StartButton").AddComponent<engine::UiButton>();
                              // Stretch with a size of zero fills the whole screen, so the tap
                              // hits the button wherever it lands.
                              button.anchor = engine::UiAnchor::Stretch;
                              button.size = {0, 0};
                              auto& start = button.object().AddComponent<StartButton>();
                              button.SetOnPress(&start, &StartButton::OnPressStartGame, "OnPressStartGame");
                          }}});
    world.StartScene(0);
    // The tap is queued before any frame has run. The ride starts only if the level's listeners
    // are subscribed before the press is handled in that same frame; otherwise the event would be
    // raised to nobody and be lost.
    input->Tap({270, 300});  // lands in the scene's very first frame
    world.Frame();
    PlayerController* player = PlayerController::Instacne.get();
    CameraManager* cameras = CameraManager::instance.get();
    ASSERT_TRUE(player && cameras);
    // The switch to the second camera shows that the start event was already handled within the
    // first frame.
    EXPECT_EQ(cameras->activeVirtualCamera.get(), cameras->virtualCameras[1].get());
    float z0 = player->transform().position().z;
    world.RunFor(2.0f);
    EXPECT_GT(player->transform().position().z, z0 + 2.0f);
}
