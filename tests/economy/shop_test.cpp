// The character shop: prices, the button check and its stored lowest price,
// buying, equipping, the shop icon's indicator and the level note.
#include <gtest/gtest.h>

#include "content/shop_scene.h"
#include "economy/custom_shop_texts.h"
#include "economy/shop_icon.h"
#include "economy/shop_manager.h"
#include "support/menu_fixture.h"

using test::MenuFixture;
namespace keys = progress_keys;

namespace {

// Starting state for one visit. It is filled by position, so the member order matters to callers:
// Shop({6000, 50}) means 6000 coins at displayed level 50, and Shop({}) keeps 50 coins, level 1
// and nothing bought.
struct Stored {
    int money = 50;
    int levelDisplayer = 1;
    std::vector<int> owned;  // characters bought before
};

// Opens the shop as scene 1. Stored values go in through the setup callback because the tests
// expect the shop to come up with prices and buttons already worked out from them. Both arguments
// are captured by copy, so temporaries such as Shop({}) are fine. The remote callback runs last
// and can replace prices or the level threshold. Level is fixed at 14, whatever levelDisplayer
// says, and is the scene the tests expect after closing.
std::unique_ptr<MenuFixture> Shop(const Stored& s, const std::function<void(RemoteConfigsManager&)>& remote = nullptr) {
    return std::make_unique<MenuFixture>(1, content::BuildShopScene, [s, remote](RemoteConfigsManager& r) {
        engine::Settings().SetInt(keys::Money, s.money);
        engine::Settings().SetInt(keys::LevelDisplayer, s.levelDisplayer);
        engine::Settings().SetInt(keys::Level, 14);
        // A bought character is a saved 1 under its own key. Entry 0 need not be listed, since the
        // shop stores that one itself on a first visit.
        for (int i : s.owned) engine::Save().SaveInt(keys::Character(i), 1);
        if (remote) remote(r);
    });
}

// Looks the manager up in the current world, so call it after Shop() and do not keep the reference
// once that fixture is gone.
ShopManager& Manager() {
    return *engine::World::Current().ActiveScene().Find("ShopManager")->GetComponent<ShopManager>();
}

// Buttons are found by this text, index included: Buy(1) gives "PurchaseCharacter(1)". It has to
// match what the scene registers.
std::string Buy(int i) { return "PurchaseCharacter(" + std::to_string(i) + ")"; }
std::string Play(int i) { return "EquipCharacter(" + std::to_string(i) + ")"; }

}  // namespace

TEST(Shop, FirstVisitWithDefaultsAndFiftyCoins) {
    auto f = Shop({});
    ShopManager& shop = Manager();
    EXPECT_TRUE(f->Pressable(Play(0)));
    EXPECT_FALSE(f->Button(Buy(0))->object().activeInHierarchy());
    // Entry 0 is a filler that keeps the index equal to the character's; the loop starts at 1.
    const int prices[] = {0, 500, 2000, 5000};
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(f->Button(Play(i))->object().activeInHierarchy());
        EXPECT_TRUE(f->Button(Buy(i))->object().activeInHierarchy());
        // A locked character's buy button stays visible but dead: 50 coins are below the cheapest
        // price, 500.
        EXPECT_FALSE(f->Button(Buy(i))->interactable);
        EXPECT_EQ(shop.characterAttributes[static_cast<std::size_t>(i)].characterPriceText->text,
                  std::to_string(prices[i]));
    }
    // The visit itself must write these entries. The fallback passed to LoadInt is 0, so a missing
    // entry would fail instead of passing by accident.
    EXPECT_EQ(engine::Save().LoadInt(keys::Character(0), 0), 1);
    EXPECT_EQ(engine::Save().LoadInt(keys::LowestUnlockableItemPrice, 0), 500);
    EXPECT_EQ(engine::Save().LoadInt(keys::TotalNumberOfUnlockedCharacters, 0), 1);
    EXPECT_EQ(SaveDataManager::instance->lowestUnlockableItemPrice, 500);
    EXPECT_EQ(shop.characterAttributes[3].minimumLevelThreshold, 100);
}

TEST(Shop, EqualMoneyBuysAndOneCoinLessDoesNot) {
    struct Case {
        int money, level, entry;
        bool interactable;
    };
    // Both limits are inclusive. 5000 coins at level 100 buy entry 3, while 6000 coins at level 99
    // fail on the level alone. Entries 1 and 2 are affordable at level 1, so price decides there.
    for (Case c : {Case{500, 1, 1, true}, Case{499, 1, 1, false}, Case{2000, 1, 2, true}, Case{1999, 1, 2, false},
                   Case{5000, 100, 3, true}, Case{4999, 100, 3, false}, Case{6000, 50, 3, false},
                   Case{6000, 99, 3, false}}) {
        // Built inside the loop so that one case's world is gone before the next begins.
        auto f = Shop({c.money, c.level});
        EXPECT_EQ(f->Button(Buy(c.entry))->interactable, c.interactable)
            << c.money << " coins at level " << c.level << ", entry " << c.entry;
        EXPECT_EQ(f->Pressable(Buy(c.entry)), c.interactable);
    }
    // The fourth character's threshold comes from the remote record.
    auto f = Shop({6000, 50}, [](RemoteConfigsManager& r) { r.fourth_character_grace_level = 50; });
    // The same 6000 coins at level 50 were refused above with the threshold of 100; lowered to 50,
    // the level just meets it.
    EXPECT_TRUE(f->Button(Buy(3))->interactable);
}

TEST(Shop, BuyingPaysUnlocksAndMovesTheLowestPrice) {
    auto f = Shop({700, 14});
    ASSERT_TRUE(f->Press(Buy(1)));
    // 700 - 500 = 200.
    EXPECT_EQ(engine::Settings().GetInt(keys::Money), 200);
    EXPECT_EQ(engine::Save().LoadInt(keys::Character(1), 0), 1);
    EXPECT_TRUE(f->Pressable(Play(1)));
    EXPECT_FALSE(f->Button(Buy(1))->object().activeInHierarchy());
    // With character 1 bought, the cheapest one still locked costs 2000, so the stored price moves
    // up from 500. The count below is 2 because character 0 is included.
    EXPECT_EQ(engine::Save().LoadInt(keys::LowestUnlockableItemPrice, 0), 2000);
    EXPECT_EQ(engine::Save().LoadInt(keys::TotalNumberOfUnlockedCharacters, 0), 2);
    EXPECT_EQ(f->DesignEvents(), std::vector<std::string>{"Character_Unlocked:CharacterIndex_1:14"});
    EXPECT_FALSE(f->Press(Buy(2)));  // 200 coins do not reach 2000
}

TEST(Shop, EverythingBoughtStoresTheEndPriceAndTheIndicatorStaysOff) {
    {
        // The surrounding block ends this world before the level's world is created.
        auto f = Shop({999999, 200, {1, 2, 3}});
        // With no locked entry left there is no real minimum, and this large number is stored in
        // its place.
        EXPECT_EQ(engine::Save().LoadInt(keys::LowestUnlockableItemPrice, 0), 2222222);
        EXPECT_EQ(Manager().lowestUnlockableItemPrice, 2222222);
        EXPECT_EQ(engine::Save().LoadInt(keys::TotalNumberOfUnlockedCharacters, 0), 4);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(f->Pressable(Play(i)));
    }
    // On a level screen later, with a large balance: no indicator.
    MenuFixture level(3, [](engine::World& w) {
        engine::SceneObject& badge = w.CreateObject("ShopIndicator");
        auto& icon = w.CreateObject("ShopIcon").AddComponent<ShopIcon>();
        icon.indicator = badge;
    }, [](RemoteConfigsManager&) {
        // Written again here, so the level half does not lean on what the shop half saved.
        engine::Save().SaveInt(keys::LowestUnlockableItemPrice, 2222222);
        // One coin below the stored price, the largest balance that must still leave the indicator
        // off.
        engine::Settings().SetInt(keys::Money, 2222221);
    });
    // The badge object was created in the setup above; Find returning null means it is hidden.
    EXPECT_FALSE(level.world->Find("ShopIndicator"));
    EXPECT_TRUE(level.DesignEvents().empty());
}

TEST(Shop, TwoLockedEntriesOfOnePriceKeepThatPrice) {
    auto f = Shop({50, 1}, [](RemoteConfigsManager& r) {
        r.second_character_price = 800;
        r.third_character_price = 800;
        r.fourth_character_price = 900;
    });
    // The minimum of 800, 800 and 900 is 800. A tie must neither skip on to 900 nor count as
    // nothing locked.
    EXPECT_EQ(engine::Save().LoadInt(keys::LowestUnlockableItemPrice, 0), 800);
}

TEST(Shop, PickingSavesTheIndexSendsTwoEventsAndGoesBackToTheLevel) {
    auto f = Shop({50, 14, {2}});
    // Read before the press, because the pick is expected to change the saved index while the copy
    // in memory stays as it was.
    int before = SaveDataManager::instance->currentCharacterIndex;
    ASSERT_TRUE(f->Press(Play(2)));
    EXPECT_EQ(engine::Save().LoadInt(keys::CharacterInUse, 0), 2);
    EXPECT_EQ(SaveDataManager::instance->currentCharacterIndex, before);
    // Order matters: the pick is reported first, then the closing event that the plain close
    // button also sends.
    EXPECT_EQ(f->DesignEvents(), (std::vector<std::string>{"CharacterEquipped:CharacterIndex_2", "Closed_Shop"}));
    // The scene change is checked after a frame has run, not straight after the press.
    f->world->Frame();
    EXPECT_EQ(f->world->ActiveSceneIndex(), 14);
    // The close button does the same without a pick.
    f.reset();  // one world at a time
    auto g = Shop({50, 14});
    ASSERT_TRUE(g->Press("CloseShop"));
    EXPECT_EQ(g->DesignEvents(), std::vector<std::string>{"Closed_Shop"});
    g->world->Frame();
    EXPECT_EQ(g->world->ActiveSceneIndex(), 14);
}

TEST(ShopIcon, HidesItselfAndLightsTheIndicatorWhenAffordable) {
    struct Case {
        int money;
        bool lit;
    };
    // The setup stores money but no lowest price, and the cases put the boundary at 500: equal
    // money lights the badge, 499 does not.
    for (Case c : {Case{500, true}, Case{499, false}, Case{50, false}}) {
        MenuFixture level(3, [](engine::World& w) {
            engine::SceneObject& badge = w.CreateObject("ShopIndicator");
            auto& icon = w.CreateObject("ShopIcon").AddComponent<ShopIcon>();
            icon.indicator = badge;
        }, [c](RemoteConfigsManager&) { engine::Settings().SetInt(keys::Money, c.money); });
        EXPECT_FALSE(level.world->Find("ShopIcon"));  // the icon's own object hides at its first frame
        EXPECT_EQ(level.world->Find("ShopIndicator") != nullptr, c.lit) << c.money;
        EXPECT_EQ(level.DesignEvents(),
                  c.lit ? std::vector<std::string>{"ShopIndicatorIconAppeared"} : std::vector<std::string>{});
        EXPECT_EQ(ShopIcon::instance->shopbutton_grace_level, 2);
    }
}

TEST(CustomShopTexts, ShowsTheRemoteLevelHidesWhenReachedAndForGood) {
    auto f = Shop({50, 5});
    engine::SceneObject* note = f->world->Find("FourthCharacterNote");
    ASSERT_NE(note, nullptr);
    // The component may sit on the note or on an object above it, hence the search through
    // parents.
    auto* texts = note->GetComponentInParent<CustomShopTexts>();
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->unlockNotPossibleText->text, "Unlockable after level 100");
    texts->DisableCustomTextPermanently();
    EXPECT_FALSE(f->world->Find("FourthCharacterNote"));
    // The fallback is true, so this passes only if false was really saved.
    EXPECT_FALSE(engine::Save().LoadBool("ShopNote_FourthCharacterLevel", true));
    f->world->LoadScene(1);  // a later visit
    f->world->Frame();
    // The second frame gives the reloaded scene a further chance to bring the note back.
    f->world->Frame();
    EXPECT_FALSE(f->world->Find("FourthCharacterNote"));

    f.reset();  // one world at a time
    // Level 100 equals the threshold, which already counts as reached.
    auto reached = Shop({50, 100});
    EXPECT_FALSE(reached->world->Find("FourthCharacterNote"));
}
