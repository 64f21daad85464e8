// The level's screens: page changes, the revive offer and its price, the win
// payout, the lose guard, the level sequence and the emergency button.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "economy/money_controller.h"
#include "engine/services/services.h"
#include "engine/storage/storage.h"
#include "services/android_review_manager.h"
#include "services/in_app_review_manager.h"
#include "services/remote_config_initializer.h"
#include "screens/ui_button_auto_clicker.h"
#include "support/level_fixture.h"

using test::LevelFixture;

namespace {

// The purse is kept in a 32-bit integer, and a payout that would pass this value stops at it.
constexpr int kInt32Max = std::numeric_limits<std::int32_t>::max();

// Fetched anew on each call, because a scene load puts another controller in Instance. A reference
// kept across a load would be left pointing at the old one.
UIController& Screens() { return *UIController::Instance; }
// The view points at text that belongs to the animator, so compare it at once and do not store it.
std::string_view Page() { return Screens().animator->CurrentStateName(); }
int Money() { return engine::Settings().GetInt("Money", 0); }
void SetMoney(int coins) { engine::Settings().SetInt("Money", coins); }

// Walks the active scene's own list, which also holds inactive objects such as a hidden page or
// button. It returns the first match, or null, which the tests below dereference without a check,
// so a renamed object crashes them.
engine::SceneObject* Find(LevelFixture& f, std::string_view name) {
    for (const auto& o : f.world->ActiveScene().objects())
        if (o->name == name) return o.get();
    return nullptr;
}

}  // namespace

TEST(LevelScreens, TheStartPageShowsAndATapOutsideTheOtherButtonsStartsTheRide) {
    struct Case {
        const char* where;
        // Fractions of a 540 by 960 screen, with y counted from the bottom: the shop button's
        // {0.17, 0.14} becomes the point (91.8, 134.4), and the settings button at 0.93 is near
        // the top.
        engine::Vec2 share;  // of the screen
        bool starts;
    };
    for (const Case c : {Case{"the middle of the screen", {0.5f, 0.5f}, true},
                         Case{"low on the course", {0.5f, 0.12f}, true},
                         Case{"the shop button", {0.17f, 0.14f}, false},
                         Case{"the settings button", {0.12f, 0.93f}, false}}) {
        SCOPED_TRACE(c.where);
        LevelFixture f(test::PlainSlope());
        EXPECT_EQ(Page(), "MainMenu");
        EXPECT_TRUE(Find(f, "StartPage")->activeInHierarchy());
        EXPECT_FALSE(Find(f, "InLevelView")->activeInHierarchy());
        engine::Vec2 at{c.share.x * 540, c.share.y * 960};
        auto script = std::make_unique<engine::ScriptedInput>();
        long long now = f.world->frameCount();
        // Press and release fall on separate frames, counted from the frame the fixture has
        // already reached.
        script->AtFrame(now + 1, engine::ScriptedInput::MovePointer(at))
            .AtFrame(now + 1, engine::ScriptedInput::PressPointer())
            .AtFrame(now + 2, engine::ScriptedInput::ReleasePointer());
        f.world->SetInputSource(std::move(script));
        f.Run(0.5f);
        // The start button lies under the others, so a press on the shop or settings button must
        // not raise the start event as well.
        EXPECT_EQ(f.Saw("start"), c.starts);
        if (c.starts) {
            EXPECT_EQ(Page(), "FromMainMenuToGameScene");
            EXPECT_FALSE(Find(f, "StartPage")->activeInHierarchy());
            EXPECT_TRUE(Find(f, "InLevelView")->activeInHierarchy());
        }
    }
}

TEST(LevelScreens, ASecondTapWhileThePageFadesOutPressesNothing) {
    LevelFixture f(test::PlainSlope());
    SetMoney(100);
    Screens().ShowRevivePage();
    // Lets the page finish opening, so that the first tap is accepted.
    f.Run(0.5f);
    // Two quick taps on REVIVE: one revive, paid once.
    engine::UiButton& button = *Screens().RevivePriceDispalyerText->object().GetComponentInParent<engine::UiButton>();
    engine::Vec2 at = button.ScreenRect().Centre();
    auto script = std::make_unique<engine::ScriptedInput>();
    long long now = f.world->frameCount();
    // The second press comes on frame 4, two frames after the first release, while the page is
    // still on its way out.
    script->AtFrame(now + 1, engine::ScriptedInput::MovePointer(at))
        .AtFrame(now + 1, engine::ScriptedInput::PressPointer())
        .AtFrame(now + 2, engine::ScriptedInput::ReleasePointer())
        .AtFrame(now + 4, engine::ScriptedInput::PressPointer())
        .AtFrame(now + 5, engine::ScriptedInput::ReleasePointer());
    f.world->SetInputSource(std::move(script));
    f.Run(0.5f);
    // With no respawns the price is 20, so one payment leaves 80 of 100; a second one would leave
    // less.
    EXPECT_EQ(Money(), 80);
    EXPECT_EQ(Page(), "FromRevivePageToLevelScene");
}

TEST(LevelScreens, TheReviveCostsTwentyTimesTheRespawnsPlusOneAndEqualMoneyIsEnough) {
    struct Case {
        int respawns;
        int money;
        bool opens;
    };
    // Each price is tried with exactly enough coins and with one too few: 20 * (0 + 1) = 20, 20 *
    // (1 + 1) = 40 and 20 * (2 + 1) = 60.
    for (const Case c : {Case{0, 20, true}, Case{0, 19, false}, Case{1, 40, true}, Case{1, 39, false},
                         Case{2, 60, true}, Case{2, 59, false}}) {
        SCOPED_TRACE(testing::Message() << c.respawns << " respawns, " << c.money << " coins");
        LevelFixture f(test::PlainSlope());
        SetMoney(c.money);
        // Has to be set before the page is asked for, because the price is worked out from it at
        // that moment.
        f.player().respawnedCount = c.respawns;
        Screens().ShowRevivePage();
        // Too little money skips the offer and raises the lose event at once, in the same call.
        EXPECT_EQ(f.Saw("lose"), !c.opens);
        EXPECT_EQ(Screens().isGameOver, !c.opens);
        EXPECT_TRUE(Screens().isRevivePageAlreadyBeingDisplayed);  // set even when the money was short
        if (c.opens) {
            EXPECT_EQ(Page(), "FromGameSceneToRevivePage");
            EXPECT_EQ(Screens().RevivePriceDispalyerText->text, std::to_string(20 * (c.respawns + 1)));
        } else {
            // The page change follows the lose event after a short delay, while the revive page
            // above is there immediately.
            f.Run(0.2f);
            EXPECT_EQ(Page(), "FromGameSceneToLosePage");
        }
    }
}

TEST(LevelScreens, ContinueDeductsExactlyThePriceShownAndTheCountdownEndDoesNothingAfterIt) {
    LevelFixture f(test::PlainSlope());
    SetMoney(100);
    f.player().respawnedCount = 1;
    Screens().ShowRevivePage();
    ASSERT_EQ(Screens().RevivePriceDispalyerText->text, "40");
    f.Run(0.5f);
    // Calls the handler directly. It must charge the 40 that was shown, leaving 100 - 40 = 60.
    Screens().OnPressContiniue();
    EXPECT_EQ(Money(), 60);
    EXPECT_EQ(Page(), "FromRevivePageToLevelScene");
    // Runs past the moment when the countdown would have ended. If continuing did not stop it, its
    // end would lose the level here.
    f.Run(Screens().ReviveTimerDuration + 0.5f);
    EXPECT_FALSE(Screens().isGameOver);
    EXPECT_EQ(Money(), 60);
}

TEST(LevelScreens, TheCountdownRunsTheRingToItsColourAndEndsInTheLosePage) {
    LevelFixture f(test::PlainSlope());
    Screens().ShowRevivePage();
    engine::UiImage& ring = *Screens().ReviveTimerDisplayerFill;
    EXPECT_EQ(ring.fillAmount, 0);
    EXPECT_EQ(ring.color.g, 1);
    f.Run(Screens().ReviveTimerDuration * 0.5f);
    // Halfway through the time the ring is half full, with a tolerance of 0.02 for the length of a
    // frame.
    EXPECT_NEAR(ring.fillAmount, 0.5f, 0.02f);
    EXPECT_FALSE(Screens().isGameOver);
    // The extra 0.1 s makes sure that the last step of the countdown has run, whatever the
    // rounding of the two halves.
    f.Run(Screens().ReviveTimerDuration * 0.5f + 0.1f);
    EXPECT_EQ(ring.fillAmount, 1);
    EXPECT_EQ(ring.color.r, Screens().TimerColor.r);
    EXPECT_TRUE(Screens().isGameOver);
    EXPECT_FALSE(f.Saw("lose"));  // a skip is not the lose event
    EXPECT_EQ(Page(), "FromReviveToLoosePage");
}

TEST(LevelScreens, AnOpenOfferIgnoresASecondAskAndAfterTheLevelEndsNoOfferOpens) {
    {
        LevelFixture f(test::PlainSlope());
        Screens().ShowRevivePage();
        f.Run(1);
        float fill = Screens().ReviveTimerDisplayerFill->fillAmount;
        Screens().ShowRevivePage();
        // A second offer would start the ring again from 0; the unchanged fill shows that the
        // running countdown was left alone.
        EXPECT_EQ(Screens().ReviveTimerDisplayerFill->fillAmount, fill);
    }
    {
        LevelFixture f(test::PlainSlope());
        f.hub().OnLooseGame.Raise();
        f.Run(0.2f);
        Screens().ShowRevivePage();
        // Here the request is turned down before the flag is set, unlike the case of too little
        // money, where the flag is set anyway.
        EXPECT_FALSE(Screens().isRevivePageAlreadyBeingDisplayed);
        EXPECT_EQ(Page(), "FromGameSceneToLosePage");
    }
    {
        LevelFixture f(test::PlainSlope());
        Screens().ShowRevivePage();
        Screens().OnPressSkipRevive();
        Screens().ShowRevivePage();  // skipped: the level is lost, no page opens
        EXPECT_EQ(Page(), "FromReviveToLoosePage");
        EXPECT_FALSE(Screens().IsReviveOfferOpen());
    }
}

TEST(LevelScreens, ALoseAfterTheLevelIsLostChangesNothing) {
    LevelFixture f(test::PlainSlope());
    Screens().ShowRevivePage();
    Screens().OnPressSkipRevive();
    f.Run(0.2f);
    f.hub().OnLooseGame.Raise();
    // The lose page is opened by a delayed call. That nothing is pending shows the event was
    // ignored at once, and the wait below confirms that the page does not change later.
    EXPECT_FALSE(Screens().IsCallPending(&UIController::AnnounceLevelFailWithDelay));
    f.Run(0.5f);
    EXPECT_EQ(Page(), "FromReviveToLoosePage");
}

TEST(LevelScreens, TheWinPaysFiftyTimesTheMultiplierTruncatedThreeSecondsAfterThePage) {
    struct Case {
        const char* stored;  // "" for no stored multiplier
        float multiplier;
        int money;
        int earned;
        int after;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // 50 * 2.5 = 125, and 50 * 1.99 = 99.5 is cut to 99. A missing multiplier counts as 0, and so
    // do NaN and infinity, while the finite 1e30 is held at the largest integer. In the last case
    // 2147483642 + 125 would overflow, so the sum stops at 2147483647.
    for (const Case c : {Case{"2.5", 2.5f, 50, 125, 175}, Case{"1.99", 1.99f, 50, 99, 149},
                         Case{"", 0, 50, 0, 50}, Case{"NaN", std::nanf(""), 50, 0, 50},
                         Case{"infinity", inf, 50, 0, 50}, Case{"1e30", 1e30f, 0, kInt32Max, kInt32Max},
                         Case{"2.5 on a full purse", 2.5f, kInt32Max - 5, 125, kInt32Max}}) {
        SCOPED_TRACE(c.stored);
        LevelFixture f(test::PlainSlope());
        SetMoney(c.money);
        // An empty label leaves the key out altogether, which is not the same as storing 0.
        if (*c.stored) engine::Settings().SetFloat("ScoreMultiplier", c.multiplier);
        MoneyController& money = *MoneyController::Instance;
        // Brings the counter up to the stored amount and lets it settle, so that shownBefore is a
        // resting value.
        money.UpdateUI();
        f.Run(1);
        const std::string shownBefore = money.MoneyDisplayerText->text;
        f.hub().OnWinGame.Raise();
        // 2.9 s and then 3.1 s after the win: the page has to change between these two checks.
        f.Run(2.9f);
        EXPECT_NE(Page(), "FromGameSceneToWinPage");
        f.Run(0.2f);
        EXPECT_EQ(Page(), "FromGameSceneToWinPage");
        EXPECT_EQ(Screens().earnedCoinsDisplayerText->text, std::to_string(c.earned));
        EXPECT_EQ(Money(), c.after);  // stored at once
        // 5.6 s after the win. The page came at 3 s, so the counter's own wait lasts until 6 s.
        f.Run(2.5f);
        EXPECT_EQ(money.MoneyDisplayerText->text, shownBefore);  // the counter waits 3 s
        // 6.2 s plus the length of the counting, which leaves 0.2 s to spare.
        f.Run(0.6f + money.UpdateMoneyAmountDuration);
        EXPECT_EQ(money.MoneyDisplayerText->text, std::to_string(c.after));
    }
}

TEST(LevelScreens, TheEmergencyButtonShowsSixSecondsAfterEveryFallEvenAfterAQuickRespawn) {
    LevelFixture f(test::PlainSlope());
    engine::SceneObject& button = *Find(f, "EmergencyRestartButton");
    EXPECT_FALSE(button.activeInHierarchy());
    f.hub().OnPlayerTouchObstacles.Raise();
    // The respawn comes 2 s after the fall and must not cancel the button that is already on its
    // way.
    f.Run(2);
    f.hub().OnPlayerRespawn.Raise();
    // 5.9 s after the fall, just too early; the next step reaches 6.2 s.
    f.Run(3.9f);
    EXPECT_FALSE(button.activeInHierarchy());
    f.Run(0.3f);
    EXPECT_EQ(Screens().emergencyRestartButton->CurrentStateName(), "DisplayEmergencyRestartButton");
    EXPECT_TRUE(button.activeInHierarchy());
    f.Run(5);
    EXPECT_TRUE(button.activeInHierarchy());  // stays until the next respawn
    f.hub().OnPlayerRespawn.Raise();
    // The button needs a moment to go away, so it is not checked right after the respawn.
    f.Run(0.5f);
    EXPECT_FALSE(button.activeInHierarchy());
}

TEST(LevelScreens, LevelsThreeTwelveAndTwentyTwoAskForAReviewWhenTheyLoad) {
    // Each level that asks is tried next to neighbours that do not.
    for (int level : {2, 3, 4, 12, 13, 22, 23}) {
        SCOPED_TRACE(level);
        bool asks = level == 3 || level == 12 || level == 22;
        EXPECT_EQ(UIController::AsksForReview(level), asks);
        // Runs while the fixture is being set up. The managers and the stored number must be there
        // before the level loads, because the request is made at that point.
        LevelFixture f(test::PlainSlope(), 7, [level](RemoteConfigsManager& r) {
            r.object().AddComponent<AndroidReviewManager>();
            r.object().AddComponent<InAppReviewManager>();
            engine::Settings().SetInt("levelDisplayer", level);
        });
        EXPECT_EQ(Screens().currentLevelDisplayer->text, std::to_string(level));
        EXPECT_EQ(Screens().NextLevelDisplayer->text, std::to_string(level + 1));
        f.Run(1);
        EXPECT_EQ(engine::ReviewService::Current().sheet() != nullptr, asks);
    }
    // Without a review manager nothing is asked.
    LevelFixture f(test::PlainSlope(), 7, [](RemoteConfigsManager&) { engine::Settings().SetInt("levelDisplayer", 3); });
    f.Run(1);
    EXPECT_EQ(engine::ReviewService::Current().sheet(), nullptr);
}

// A build table of `count` copies of the level, so that the level sequence
// has somewhere to go.
void ManyScenes(LevelFixture& f, int count) {
    // All entries build the same level, so the scenes differ only in index and name. The builders
    // refer to the fixture, which therefore has to outlive any load from this table.
    std::vector<engine::SceneDefinition> table;
    for (int i = 0; i < count; ++i)
        table.push_back({"Scene" + std::to_string(i), [&f](engine::World& w) { content::BuildLevelScene(w, f.level); }});
    f.world->SetBuildTable(table);
}

TEST(LevelScreens, NextLevelAdvancesTheKeysAndWrapsToTheFirstRegularLevel) {
    struct Case {
        int level;
        bool mystery;
        int loaded;
        int shown;  // "levelDisplayer" after, from 20
    };
    // Of 30 scenes 29 is the last, so the next one wraps to 13, the stored reservedLevelCount. A
    // mystery level moves the scene on in the same way but leaves the shown number at 20.
    for (const Case c : {Case{14, false, 15, 21}, Case{29, false, 13, 21}, Case{4, true, 5, 20},
                         Case{29, true, 13, 20}}) {
        SCOPED_TRACE(testing::Message() << "from scene " << c.level << (c.mystery ? " (mystery)" : ""));
        LevelFixture f(test::PlainSlope());
        ManyScenes(f, 30);
        engine::Settings().SetInt("level", c.level);
        engine::Settings().SetInt("levelDisplayer", 20);
        engine::Save().SaveInt("reservedLevelCount", 13);
        GameManager::Instance->isMysteryLevel = c.mystery;
        Screens().LoadNextLevel();
        // Counted twice, this would end at scene 16 with 22 shown in the first case.
        Screens().LoadNextLevel();  // the auto-advance in the same frame: still one level
        // The load takes effect during the next frame, not inside LoadNextLevel.
        f.world->Frame();
        EXPECT_EQ(engine::Settings().GetInt("level"), c.loaded);
        EXPECT_EQ(engine::Settings().GetInt("levelDisplayer"), c.shown);
        EXPECT_EQ(f.world->ActiveSceneIndex(), c.loaded);
    }
}

TEST(LevelScreens, RepeatAddsTenCoinsAndReloadsTheSameScene) {
    LevelFixture f(test::PlainSlope());
    SetMoney(50);
    // The stored level does not match the running scene on purpose: repeating has to reload the
    // scene that is active and leave the key alone.
    engine::Settings().SetInt("level", 2);
    UIController* before = &Screens();
    Screens().OnPressRepeatLevelButton();
    f.world->Frame();
    EXPECT_EQ(Money(), 60);
    // Another controller address proves that the scene was really built again; before is only
    // compared and must not be dereferenced.
    EXPECT_NE(UIController::Instance.get(), before);
    EXPECT_EQ(f.world->ActiveSceneName(), "Level");
    EXPECT_EQ(engine::Settings().GetInt("level"), 2);
}

TEST(LevelScreens, TheShopAndMysteryButtonsLoadScenesOneAndTwo) {
    for (int which : {1, 2}) {
        LevelFixture f(test::PlainSlope());
        // Three scenes are enough to make indices 1 and 2 loadable.
        ManyScenes(f, 3);
        if (which == 1) Screens().OnPressShopButton();
        else Screens().OnPressMysteryLevelButton();
        f.world->Frame();
        EXPECT_EQ(f.world->ActiveSceneIndex(), which);
    }
}

TEST(LevelScreens, TheAutoAdvanceFillsAndPressesNextOnlyWhenSwitchedOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        LevelFixture f(test::PlainSlope(), 7, [on](RemoteConfigsManager& r) { r.auto_load_next_level = on; });
        ManyScenes(f, 30);
        engine::Settings().SetInt("level", 14);
        f.hub().OnWinGame.Raise();
        // Just past the 3 s after which the win page opens.
        f.Run(3.1f);
        ASSERT_EQ(Page(), "FromGameSceneToWinPage");
        engine::SceneObject& fill = *Find(f, "AutoAdvanceFill");
        EXPECT_EQ(fill.activeInHierarchy(), on);
        // 1.1 / 0.175 s after the page shows.
        f.Run(6.0f);
        // 9.1 s after the win. The page opened at 3 s and the fill needs about 6.29 s, so the
        // press is due at about 9.29 s.
        EXPECT_EQ(engine::Settings().GetInt("level"), 14);
        // 9.6 s is late enough when the switch is on. When it is off, half a minute shows that no
        // press comes at all.
        f.Run(on ? 0.5f : 30.0f);
        EXPECT_EQ(engine::Settings().GetInt("level"), on ? 15 : 14);
    }
}

namespace {

struct Sent {
    std::string kind, status, name, parameter;
    int value;
    // Compares every field, so a test fails on a wrong service, status or number as well as on a
    // wrong name.
    bool operator==(const Sent&) const = default;
};

// Lets a failed comparison print the records in readable form.
std::ostream& operator<<(std::ostream& out, const Sent& s) {
    return out << s.kind << " " << s.status << " " << s.name << " " << s.parameter << "=" << s.value;
}

// What the analytics services were sent since `from`.
std::vector<Sent> SentSince(std::size_t from) {
    // from is a position in the log, taken by the caller beforehand. An entry without a value gets
    // -1, which is what the expected lists below use.
    std::vector<Sent> out;
    const auto& all = engine::AnalyticsOutbox::Current().Recorded();
    for (std::size_t i = from; i < all.size(); ++i)
        out.push_back({all[i].kind, all[i].status, all[i].name, all[i].parameter, all[i].value.value_or(-1)});
    return out;
}

// A level whose remote configuration is (or is not) initialised.
std::unique_ptr<LevelFixture> Online(bool initialised) {
    auto f = std::make_unique<LevelFixture>(test::PlainSlope(), 7, [](RemoteConfigsManager& r) {
        r.object().AddComponent<RemoteConfigInitializer>();
    });
    // Forced by hand, so the two cases differ in this flag alone and need no network.
    RemoteConfigInitializer::instance->isRemoteConfigInitialized = initialised;
    engine::EventAnalytics::Current().SetAnalyticsCollectionEnabled(true);
    // Stored after the level was built, so only events sent from now on carry the number 7.
    engine::Settings().SetInt("levelDisplayer", 7);
    return f;
}

}  // namespace

TEST(LevelAnalytics, LosingLevelSevenSendsFailThenFailedThenTheNamedEventWhenOnline) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        auto f = Online(online);
        // Taken after the setup, which keeps the events of the level's load out of the comparison.
        std::size_t from = engine::AnalyticsOutbox::Current().Recorded().size();
        f->hub().OnLooseGame.Raise();
        f->hub().OnLooseGame.Raise();  // a second lose sends nothing
        std::vector<Sent> want = {{"progression", "fail", "Level_7", "", -1}, {"design", "", "Level_Failed:7", "", -1}};
        // The order matters: the named event follows the two that are sent in both cases.
        if (online) want.push_back({"event", "", "Level Progression", "Level Failed", 7});
        EXPECT_EQ(SentSince(from), want);
    }
}

TEST(LevelAnalytics, ASkippedReviveSendsTheFirstServiceOnlyWithTheLevelNumberEvenInAMysteryLevel) {
    for (bool mystery : {false, true}) {
        auto f = Online(true);
        GameManager::Instance->isMysteryLevel = mystery;
        Screens().ShowRevivePage();
        // Taken once the offer is open, so whatever opening it sends is left out.
        std::size_t from = engine::AnalyticsOutbox::Current().Recorded().size();
        Screens().OnPressSkipRevive();
        // The number 7 is used in a mystery level too, and no named event follows, although the
        // configuration counts as initialised.
        EXPECT_EQ(SentSince(from), (std::vector<Sent>{{"progression", "fail", "Level_7", "", -1},
                                                      {"design", "", "Level_Failed:7", "", -1}}));
    }
}

TEST(LevelAnalytics, AWholeLevelFromLoadToWin) {
    auto f = Online(true);
    // The first load happened before the number and the flag were set, so the scene is loaded once
    // more to get its load event with the right values.
    f->world->LoadScene("Level");  // loads again, with level 7 stored
    f->world->Frame();
    f->world->Frame();
    std::size_t from = 0;
    const auto& all = engine::AnalyticsOutbox::Current().Recorded();
    // Keeps the last match, so the comparison begins with the most recent load.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].name == "Level_Loaded:7") from = i;
    Screens().OnPressStartGame();
    f->hub().OnWinGame.Raise();
    // The win events are in the log by the time the win page is up, so the shop event has to come
    // last.
    f->Run(3.1f);
    Screens().OnPressShopButton();
    // At the start the named event goes ahead of the progression and design events, while at the
    // finish it comes after them.
    EXPECT_EQ(SentSince(from), (std::vector<Sent>{{"design", "", "Level_Loaded:7", "", -1},
                                                  {"event", "", "Level Progression", "Level Start", 7},
                                                  {"progression", "start", "Level_7", "", -1},
                                                  {"design", "", "Level_Start:7", "", -1},
                                                  {"progression", "complete", "Level_7", "", -1},
                                                  {"design", "", "Level_Finish:7", "", -1},
                                                  {"event", "", "Level Progression", "Level Finish", 7},
                                                  {"design", "", "Opened_Shop:7", "", -1}}));
}
