// One level file played on its own (tumbleroll --level FILE): the number it
// shows, and next level and repeat staying inside the one level.
#include <gtest/gtest.h>

#include "content/level_file.h"
#include "content/one_level.h"
#include "core/events_controller.h"
#include "economy/progress_keys.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "screens/level_count_display.h"
#include "screens/ui_controller.h"
#include "support/game_fixture.h"

namespace keys = progress_keys;

// One level is played as a whole build: first the number is taken from the file's name, then a
// world gets its build table from OneLevelTable, starts at scene 0 and moves to scene 1. Next
// level and repeat both land on scene 1 again. The number shown is kept in the saved settings, and
// of the two only next level raises it.
TEST(OneLevel, TheNumberIsTheFilesOwnOrOne) {
    // In these cases leading digits count only when an underscore follows them and the value is
    // not zero: 12_canyon gives 12, while 7up, 2024 and 00_zero fall back to 1, as does a number
    // of seven digits.
    const std::pair<const char*, int> cases[] = {
        {"levels/01_skate_slalom.toml", 1}, {"/x/12_canyon.toml", 12}, {"24_last.toml", 24},
        {"skate_slalom.toml", 1},           {"00_zero.toml", 1},       {"7up.toml", 1},
        {"2024.toml", 1},                   {"levels/", 1},            {"1234567_long.toml", 1},
    };
    for (const auto& [file, number] : cases) EXPECT_EQ(content::OneLevelNumber(file), number) << file;
}

TEST(OneLevel, ShowsItsNumberAndNextLevelPlaysItAgainCountingOn) {
    content::LevelLoad load = content::LoadLevelFile(test::TestLevelsFolder() / "centre_block.toml");
    ASSERT_TRUE(load.level) << load.error.Describe();
    test::TempDir dir;
    engine::WorldOptions o = test::TestOptions(3);
    o.dataDir = dir.path();
    engine::World world(o);
    world.SetBuildTable(content::OneLevelTable(std::make_shared<const content::LevelData>(*load.level), 7));
    world.StartScene(0);
    world.LoadScene(1);
    world.RunFrames(2);
    ASSERT_EQ(world.ActiveSceneIndex(), 1);
    UIController* ui = UIController::Instance.get();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->currentLevelDisplayer->text, "7");
    EXPECT_EQ(ui->NextLevelDisplayer->text, "8");
    EventsController::Instance->OnStartGame.Raise();
    auto* banner = world.Find("LevelCountDisplay")->GetComponent<LevelCountDisplay>();
    EXPECT_EQ(banner->levelCountText->text, "Level 7");

    ui->LoadNextLevel();
    world.RunFrames(2);
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
    // The two keys part here: the scene to load stays 1 while the number on display goes from 7 to
    // 8.
    EXPECT_EQ(engine::Settings().GetInt(keys::Level), 1);
    EXPECT_EQ(engine::Settings().GetInt(keys::LevelDisplayer), 8);
    // The instance is fetched again because ui was taken before the scene was loaded anew.
    ASSERT_NE(UIController::Instance.get(), nullptr);
    EXPECT_EQ(UIController::Instance->currentLevelDisplayer->text, "8");

    UIController::Instance->OnPressRepeatLevelButton();
    world.RunFrames(2);
    EXPECT_EQ(world.ActiveSceneIndex(), 1);
    EXPECT_EQ(engine::Settings().GetInt(keys::LevelDisplayer), 8);
}
