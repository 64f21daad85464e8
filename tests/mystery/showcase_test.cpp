// The mystery levels showcase: doors, texts and buttons by the rules, the
// unlock count, unlocking out of order, gems, the close, and the badge of
// the level screens' mystery icon.
#include <gtest/gtest.h>

#include "content/showcase_scene.h"
#include "mystery/mystery_level_button_icon.h"
#include "mystery/mystery_levels_manager.h"
#include "support/menu_fixture.h"

using test::MenuFixture;
namespace keys = progress_keys;

namespace {

// What the player has stored before the scene opens. Tests fill it by position, so {5000, 25}
// means 5000 coins at displayed level 25.
struct Stored {
    int money = 0;
    int levelDisplayer = 5;
    std::vector<int> unlocked;  // positions unlocked before
};

// Opens the showcase as scene 2 over the given stored state. The fixture owns the world, so
// callers must keep the pointer for as long as they use Manager() or Level().
std::unique_ptr<MenuFixture> Showcase(const Stored& s, const std::function<void(RemoteConfigsManager&)>& remote = nullptr,
                                      std::array<content::ShowcaseLevel, 3> levels = content::DefaultShowcaseLevels()) {
    return std::make_unique<MenuFixture>(
        2, [levels](engine::World& w) { content::BuildShowcaseScene(w, levels); },
        [s, remote](RemoteConfigsManager& r) {
            engine::Settings().SetInt(keys::Money, s.money);
            engine::Settings().SetInt(keys::LevelDisplayer, s.levelDisplayer);
            // Kept different from the displayed level, so the close test can tell which of the two
            // it returns to.
            engine::Settings().SetInt(keys::Level, 15);
            // The key must equal the one the manager reads for that position, or the level would
            // open as still locked. Position 0 gives "MysteryLevelName (UiText)0".
            for (int i : s.unlocked) engine::Save().SaveBool("MysteryLevelName (UiText)" + std::to_string(i), true);
            if (!s.unlocked.empty())
                engine::Save().SaveInt(keys::TotalNumberOfUnlockedMysteryLevels, 1 + static_cast<int>(s.unlocked.size()));
            // Runs after the stored values are written, so a test's own changes have the last
            // word.
            if (remote) remote(r);
        });
}

// Looked up afresh on each call, because loading a scene replaces the manager. Don't keep the
// reference across a load.
MysteryLevelsManager& Manager() {
    return *engine::World::Current().ActiveScene().Find("MysteryLevelsManager")->GetComponent<MysteryLevelsManager>();
}

// A reference into the manager's own list, so it shows changes made by later presses. Positions
// count from 0.
const UnlockablesMysteryLevels& Level(int i) { return Manager().unlockablesMysteryLevels[static_cast<std::size_t>(i)]; }
// A missing object counts as not shown, and so does one whose parent is inactive.
bool Shown(const engine::SceneObject* o) { return o && o->activeInHierarchy(); }
// The name the fixture knows the button by: the handler with its argument, such as
// "UnlockMysteryLevel(0)".
std::string Unlock(int i) { return "UnlockMysteryLevel(" + std::to_string(i) + ")"; }

}  // namespace

TEST(Showcase, BelowTheRequirementTheButtonShowsButSaysWhen) {
    auto levels = content::DefaultShowcaseLevels();
    levels[0].minLevelToUnlock = 10;
    // 5000 coins cover the price, so only level 5 against the required 10 can block the button.
    auto f = Showcase({5000, 5}, nullptr, levels);
    const UnlockablesMysteryLevels& l = Level(0);
    EXPECT_TRUE(Shown(&l.unlockButton->object()));
    EXPECT_FALSE(l.unlockButton->interactable);
    EXPECT_TRUE(Shown(&l.unlockNotPossibleText->object()));
    EXPECT_EQ(l.unlockNotPossibleText->text, "Unlockable after level 10");
    EXPECT_FALSE(Shown(&l.playButton->object()));
    EXPECT_FALSE(Shown(&l.playInstantlyButton->object()));
    EXPECT_FALSE(f->Pressable(Unlock(0)));
}

TEST(Showcase, ThePriceDecidesOnceTheLevelIsReached) {
    // One coin either side of the limit: the exact price of 100 is enough, 99 is not.
    for (int money : {99, 100}) {
        auto f = Showcase({money, 5});
        const UnlockablesMysteryLevels& l = Level(0);
        EXPECT_EQ(l.unlockButtonsText->text, "100");
        EXPECT_EQ(l.unlockButton->interactable, money == 100);
        EXPECT_EQ(Shown(&l.unlockNotPossibleText->object()), money == 99);
        if (money == 99) {
            EXPECT_EQ(l.unlockNotPossibleText->text, "Not enough coins available.");
        }
        EXPECT_EQ(f->Pressable(Unlock(0)), money == 100);
    }
}

TEST(Showcase, TheRemotePricesReplaceTheScenesAndTheDoorsFollowTheUnlocks) {
    // No coins and no unlocks: prices and doors must be right even when nothing can be bought. The
    // first position has no door to open.
    auto f = Showcase({0, 5}, [](RemoteConfigsManager& r) {
        r.first_mysterylevel_price = 150;
        r.second_mysterylevel_price = 1500;
        r.third_mysterylevel_price = 2500;
    });
    EXPECT_EQ(Level(0).unlockButtonsText->text, "150");
    EXPECT_EQ(Level(1).unlockButtonsText->text, "1500");
    EXPECT_EQ(Level(2).unlockButtonsText->text, "2500");
    EXPECT_FALSE(Shown(Level(0).mysteryDoor.get()));
    EXPECT_TRUE(Shown(Level(1).mysteryDoor.get()));
    EXPECT_TRUE(Shown(Level(2).mysteryDoor.get()));
}

TEST(Showcase, UnlockCountsOneTwoThreeAndOpensTheNextDoor) {
    auto f = Showcase({5000, 25});
    EXPECT_EQ(Manager().maxUnlockableMysteryLevels, 2);
    ASSERT_TRUE(f->Press(Unlock(0)));
    EXPECT_EQ(engine::Save().LoadInt(keys::TotalNumberOfUnlockedMysteryLevels, 0), 2);
    // The count lives both in the save and in SaveDataManager, and an unlock has to move the two
    // together.
    EXPECT_EQ(SaveDataManager::instance->totalNumberOfUnlockedMysteryLevels, 2);
    // The default prices are 100 and 1000, so the coins go 5000, 4900, 3900.
    EXPECT_EQ(engine::Settings().GetInt(keys::Money), 4900);
    EXPECT_TRUE(engine::Save().LoadBool(Manager().UnlockKey(0), false));
    EXPECT_TRUE(f->Pressable("LoadSpecificLevel(3)"));
    // Unlocking a position opens the next door only; the third waits for position 1.
    EXPECT_FALSE(Shown(Level(1).mysteryDoor.get()));
    EXPECT_TRUE(Shown(Level(2).mysteryDoor.get()));
    ASSERT_TRUE(f->Press(Unlock(1)));
    EXPECT_EQ(engine::Save().LoadInt(keys::TotalNumberOfUnlockedMysteryLevels, 0), 3);
    EXPECT_FALSE(Shown(Level(2).mysteryDoor.get()));
    EXPECT_EQ(engine::Settings().GetInt(keys::Money), 3900);
    // Comparing the whole list also checks the order and that nothing else was sent. Each event
    // ends with the displayed level, 25.
    EXPECT_EQ(f->DesignEvents(), (std::vector<std::string>{"MysteryLevel_Unlocked:MysteryLevelIndex_0:25",
                                                           "MysteryLevel_Unlocked:MysteryLevelIndex_1:25"}));
    // Unlocked for good: a later visit shows the play buttons.
    f->world->LoadScene(2);
    // A requested load takes effect during a frame, so the new scene is read only after frames
    // have run.
    f->world->Frame();
    f->world->Frame();
    // This was 2 on the first visit; with two unlocks stored it is now 4.
    EXPECT_EQ(Manager().maxUnlockableMysteryLevels, 4);
    EXPECT_TRUE(f->Pressable("LoadSpecificLevel(3)"));
    EXPECT_TRUE(f->Pressable("LoadSpecificLevel(4)"));
}

TEST(Showcase, PositionOneBeforePositionZeroOpensTheThirdDoorOnly) {
    // Level 12 is enough for position 1 but short of the 20 that position 2 asks for.
    auto f = Showcase({5000, 12});
    EXPECT_TRUE(Shown(Level(1).mysteryDoor.get()));  // closed, but its button already works
    ASSERT_TRUE(f->Press(Unlock(1)));
    EXPECT_FALSE(Shown(Level(1).mysteryDoor.get()));  // an unlocked level shows no door
    EXPECT_FALSE(Shown(Level(2).mysteryDoor.get()));  // opened by position 1
    EXPECT_FALSE(Level(0).isUnlocked);
    EXPECT_TRUE(f->Pressable(Unlock(0)));             // position 0 is still for sale
    // An open door does not lift the level requirement.
    EXPECT_EQ(Level(2).unlockNotPossibleText->text, "Unlockable after level 20");
    EXPECT_TRUE(f->Pressable("LoadSpecificLevel(4)"));
    // The total counts unlocks, not positions: it starts at 1, and one unlock makes it 2 whichever
    // position was bought.
    EXPECT_EQ(engine::Save().LoadInt(keys::TotalNumberOfUnlockedMysteryLevels, 0), 2);
}

TEST(Showcase, PlayLoadsTheLevelAndCloseGoesBackToTheStoredLevel) {
    // Position 0 is already unlocked here, so its play button works without coins. It loads scene
    // 3.
    auto f = Showcase({0, 25, {0}});
    ASSERT_TRUE(f->Press("LoadSpecificLevel(3)"));
    f->world->Frame();
    EXPECT_EQ(f->world->ActiveSceneIndex(), 3);
    f.reset();  // one world at a time
    auto g = Showcase({0, 25});
    ASSERT_TRUE(g->Press("CloseMysteryLevelShowcaseScene"));
    // The event is sent by the press itself, before the frame that changes the scene.
    EXPECT_EQ(g->DesignEvents(), std::vector<std::string>{"Closed_MysteryLevelsShowcaseScene"});
    g->world->Frame();
    // 15 is the stored level that Showcase() writes, not the displayed 25.
    EXPECT_EQ(g->world->ActiveSceneIndex(), 15);
}

TEST(Showcase, GemsAreSpentStoredAndAnnouncedButUnlockNothing) {
    struct Listener : engine::Behaviour {
        int heard = 0;
        void Heard() { ++heard; }
    };
    auto f = Showcase({0, 25});
    auto& listener = f->world->CreateObject("Listener").AddComponent<Listener>();
    // Spending must also work while the listener list is empty. These 3 gems still count towards
    // the total.
    Manager().UnlockLevelWithGems(1, 3);  // nobody listens yet
    MysteryLevelsManager::OnSpendingGems.Add(&listener, &Listener::Heard);
    Manager().UnlockLevelWithGems(1, 4);
    // OnSpendingGems is static and outlives this world, so the listener has to leave before it is
    // destroyed.
    MysteryLevelsManager::OnSpendingGems.Remove(&listener, &Listener::Heard);
    // The count starts at 0 and may go below it: 0 - 3 - 4 = -7.
    EXPECT_EQ(Manager().gemCount, -7);
    EXPECT_EQ(engine::Settings().GetInt(keys::GemCount), -7);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_FALSE(Level(1).isUnlocked);
}

TEST(MysteryLevelButtonIcon, TheBadgeTable) {
    struct Case {
        int level, unlockCount;
        bool badge, event, icon;
    };
    // The icon shows from level 3. The badge shows at level 3 with count 1, without an event, and
    // with one where the level is ten times the count: 10 with 1, 20 with 2, 30 with 3. One unlock
    // more, as in 10 with 2, and it stays away.
    for (Case c : {Case{1, 1, false, false, false}, Case{2, 1, false, false, false}, Case{3, 1, true, false, true},
                   Case{4, 1, false, false, true}, Case{9, 1, false, false, true}, Case{10, 1, true, true, true},
                   Case{10, 2, false, false, true}, Case{20, 2, true, true, true}, Case{30, 3, true, true, true},
                   Case{30, 4, false, false, true}}) {
        // A fresh world per row, so neither stored values nor events carry over from the row
        // before.
        MenuFixture level(14, [](engine::World& w) {
            engine::SceneObject& badge = w.CreateObject("MysteryIndicator");
            auto& icon = w.CreateObject("MysteryLevelButtonIcon").AddComponent<MysteryLevelButtonIcon>();
            icon.indicator = badge;
        }, [c](RemoteConfigsManager&) {
            engine::Settings().SetInt(keys::LevelDisplayer, c.level);
            engine::Save().SaveInt(keys::TotalNumberOfUnlockedMysteryLevels, c.unlockCount);
        });
        SCOPED_TRACE("level " + std::to_string(c.level) + ", T " + std::to_string(c.unlockCount));
        // Both objects are created in every row, so a null result means the icon's code took the
        // object out of view.
        EXPECT_EQ(level.world->Find("MysteryIndicator") != nullptr, c.badge);
        EXPECT_EQ(level.world->Find("MysteryLevelButtonIcon") != nullptr, c.icon);
        EXPECT_EQ(level.DesignEvents(), c.event ? std::vector<std::string>{"MysteryLevelIndicatorIconAppeared"}
                                                : std::vector<std::string>{});
    }
}
