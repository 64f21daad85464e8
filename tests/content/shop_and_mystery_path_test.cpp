// The whole road through the shop and the mystery levels, on the game's own
// scene table, pressing only what a player could press: buy and ride Viriv,
// play on to level 3, unlock and win the first mystery level, and come back.
#include <gtest/gtest.h>

#include "content/scene_table.h"
#include "content/sim_runner.h"
#include "core/game_manager.h"
#include "core/player_controller.h"
#include "economy/money_controller.h"
#include "economy/progress_keys.h"
#include "engine/services/services.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "screens/ui_controller.h"
#include "setpieces/characters_manager.h"
#include "support/game_fixture.h"

namespace keys = progress_keys;

namespace {

// The game's own build, booted in a fresh world.
class Game : public test::GameFixture {
public:
    Game() : GameFixture(BuildOptions()) {}
    static Options BuildOptions() {
        Options o;
        o.tableFile = std::filesystem::path(TR_SOURCE_DIR) / "levels" / "build.toml";
        o.seed = 3;
        return o;
    }

    bool Pressable(const std::string& handler) const {
        return world->Subsystem<engine::UiSystem>().CheckPress(handler).verdict ==
               engine::UiSystem::PressVerdict::Pressable;
    }
    // Presses a button as a player would; false (nothing pressed) when no player could.
    bool Press(const std::string& handler) {
        engine::UiSystem::PressCheck check = world->Subsystem<engine::UiSystem>().CheckPress(handler);
        if (check.verdict != engine::UiSystem::PressVerdict::Pressable) return false;
        check.button->Press();
        return true;
    }
    bool InScene(int index) { return RunUntilScene(index, 10); }
    // Rides the current level like the autopilot until it is won; false on a loss.
    bool RideToWin() {
        world->Frame();  // the level's first frame: its listeners subscribe
        if (!RunUntil([&] { return Pressable("OnPressStartGame"); }, 5)) {
            ADD_FAILURE() << "no start button in " << world->ActiveSceneName() << ": "
                          << engine::UiSystem::NameOf(world->Subsystem<engine::UiSystem>().CheckPress("OnPressStartGame").verdict);
            return false;
        }
        Press("OnPressStartGame");
        auto obstacles = content::FindObstacles(*world);
        bool won = RunUntil([&] {
            if (UIController::Instance && UIController::Instance->isRevivePageAlreadyBeingDisplayed)
                Press("OnPressContiniue");
            if (PlayerController* p = PlayerController::Instacne.get()) {
                engine::Vec3 at = p->transform().position();
                float x = content::AutopilotTarget(obstacles, at.x, at.z, p->minXPos, p->maxXPos);
                input->pointer.x = (x - p->minXPos) / (p->maxXPos - p->minXPos) * world->input().screenWidth;
            }
            return GameManager::Instance && GameManager::Instance->isGameEnd && PlayerController::Instacne &&
                   !PlayerController::Instacne->isRagdoll && Pressable("OnPressGoNextLevelButton");
        }, 90);
        if (!won)
            ADD_FAILURE() << world->ActiveSceneName() << ": game end " << (GameManager::Instance && GameManager::Instance->isGameEnd)
                          << ", rider at z " << PlayerController::Instacne->transform().position().z << ", next button "
                          << engine::UiSystem::NameOf(world->Subsystem<engine::UiSystem>().CheckPress("OnPressGoNextLevelButton").verdict);
        return won;
    }
    std::string ShownCharacter() {
        auto* m = PlayerController::Instacne->object().GetComponentInChildren<CharactersManager>();
        for (auto& c : m->characters)
            if (c && c->activeInHierarchy()) return c->name;
        return "";
    }
    std::vector<std::string> DesignEvents() const {
        std::vector<std::string> names;
        for (const engine::AnalyticsEvent& e : engine::AnalyticsOutbox::Current().Recorded())
            if (e.kind == "design") names.push_back(e.name);
        return names;
    }
    bool Sent(const std::string& name) const {
        auto all = DesignEvents();
        return std::find(all.begin(), all.end(), name) != all.end();
    }
};

}  // namespace

TEST(ShopAndMysteryPath, BuyRideUnlockWinAndComeBack) {
    Game g;
    ASSERT_TRUE(g.InScene(13)) << "the boot screen loads level 1";
    ASSERT_TRUE(g.RunUntil([] { return MoneyController::Instance != nullptr; }, 1));
    MoneyController::Instance->SetMoney(6000);

    // The shop: buy Viriv and ride her.
    ASSERT_TRUE(g.RunUntil([&] { return g.Pressable("OnPressShopButton"); }, 5));
    g.Press("OnPressShopButton");
    ASSERT_TRUE(g.InScene(1));
    g.world->Frame();
    EXPECT_FALSE(g.Pressable("EquipCharacter(2)"));
    ASSERT_TRUE(g.Press("PurchaseCharacter(2)"));
    EXPECT_EQ(engine::Settings().GetInt(keys::Money), 4000);
    ASSERT_TRUE(g.Press("EquipCharacter(2)"));
    ASSERT_TRUE(g.InScene(13));
    g.world->Frame();
    EXPECT_EQ(g.ShownCharacter(), "Viriv");
    EXPECT_EQ(engine::Save().LoadInt(keys::CharacterInUse, 0), 2);
    EXPECT_EQ(engine::Save().LoadInt(keys::Character(2), 0), 1);

    // Levels 1 and 2 with Viriv, carried on by the next-level button.
    for (int level = 1; level <= 2; ++level) {
        ASSERT_TRUE(g.RideToWin()) << "level " << level;
        g.Press("OnPressGoNextLevelButton");
        ASSERT_TRUE(g.InScene(13 + level));
        g.world->Frame();
        EXPECT_EQ(g.ShownCharacter(), "Viriv");
    }
    EXPECT_EQ(engine::Settings().GetInt(keys::LevelDisplayer), 3);

    // Level 3: the mystery badge greets, the showcase unlocks the first level.
    ASSERT_TRUE(g.RunUntil([&] { return g.Pressable("OnPressMysteryLevelButton"); }, 5));
    EXPECT_TRUE(g.world->Find("MysteryIndicator"));
    g.Press("OnPressMysteryLevelButton");
    ASSERT_TRUE(g.InScene(2));
    g.world->Frame();
    int money = engine::Settings().GetInt(keys::Money);
    ASSERT_TRUE(g.Press("UnlockMysteryLevel(0)"));
    EXPECT_EQ(engine::Settings().GetInt(keys::Money), money - 100);
    EXPECT_EQ(engine::Save().LoadInt(keys::TotalNumberOfUnlockedMysteryLevels, 0), 2);
    EXPECT_TRUE(g.Sent("MysteryLevel_Unlocked:MysteryLevelIndex_0:3"));
    ASSERT_TRUE(g.Press("LoadSpecificLevel(3)"));
    ASSERT_TRUE(g.InScene(3));
    EXPECT_TRUE(GameManager::Instance->isMysteryLevel);
    EXPECT_EQ(g.ShownCharacter(), "Viriv");
    ASSERT_TRUE(g.RideToWin()) << "the first mystery level";
    g.Press("OnPressGoNextLevelButton");
    const int next = 16 < g.world->SceneCount() ? 16 : 13;  // stored "level" + 1, wrapping after the last level
    ASSERT_TRUE(g.InScene(next));
    EXPECT_EQ(engine::Settings().GetInt(keys::Level), next);
    EXPECT_EQ(engine::Settings().GetInt(keys::LevelDisplayer), 3);  // the shown number stays

    // A later visit to the showcase, left by its close button: back to the stored regular level.
    ASSERT_TRUE(g.RunUntil([&] { return g.Pressable("OnPressMysteryLevelButton"); }, 5));
    g.Press("OnPressMysteryLevelButton");
    ASSERT_TRUE(g.InScene(2));
    g.world->Frame();
    EXPECT_TRUE(g.Pressable("LoadSpecificLevel(3)"));
    ASSERT_TRUE(g.Press("CloseMysteryLevelShowcaseScene"));
    ASSERT_TRUE(g.InScene(next));
    EXPECT_TRUE(g.Sent("Closed_MysteryLevelsShowcaseScene"));
}
