// The boot screen: the first-run wipe, the bar and its texts, the tip, and
// which level it loads.
#include <gtest/gtest.h>

#include "economy/progress_keys.h"
#include "engine/services/services.h"
#include "screens/splash_screen_controller.h"
#include "screens/ui_controller.h"
#include "services/remote_config_initializer.h"
#include "support/game_fixture.h"

namespace keys = progress_keys;
using test::GameFixture;

namespace {

// Looks the object up by name in the current world on each call and uses both results unchecked,
// so a GameFixture must be alive and the boot scene still loaded.
SplashScreenController& Splash() {
    return *engine::World::Current().Find("SplashScreenController")->GetComponent<SplashScreenController>();
}

}  // namespace

TEST(Boot, FreshInstallLoadsTheFirstRegularLevel) {
    GameFixture game;
    // Indices run from 0 to 15. The stored-progress cases further down count on this: 15 must be
    // loadable and 40 must lie past the end.
    ASSERT_EQ(game.world->SceneCount(), 16);
    EXPECT_EQ(game.world->ActiveSceneName(), "SplashScreen");
    ASSERT_TRUE(game.RunUntilScene(13));
    EXPECT_EQ(game.world->ActiveSceneName(), "Level13");
    // Level holds a scene index while LevelDisplayer holds the number shown to the player, so the
    // first regular level is 13 in one and 1 in the other.
    EXPECT_EQ(game.settings().GetInt(keys::Level), 13);
    EXPECT_EQ(game.settings().GetInt(keys::LevelDisplayer), 1);
    EXPECT_EQ(game.settings().GetInt(keys::Profile), 1);
    EXPECT_EQ(game.save().LoadInt(keys::ReservedLevelCount, 0), 13);
    // The persistent objects came along.
    EXPECT_NE(game.world->Find("SaveDataManager"), nullptr);
    EXPECT_NE(game.world->Find("RemoteConfigInitializer"), nullptr);
    // Once the start page shows, the new player has the starting coins.
    ASSERT_TRUE(game.RunUntil(
        [] {
            // The conditions are chained so that each pointer is checked before it is used, since
            // the controller or the page can be missing while scenes change. Waiting for the Money
            // key as well keeps the check on the coins from reading too early.
            UIController* ui = UIController::Instance.get();
            engine::SceneObject* page = engine::World::Current().Find("StartPage");
            return ui && ui->animator && ui->animator->CurrentStateName() == "MainMenu" && page &&
                   page->activeInHierarchy() && engine::Settings().HasKey(keys::Money);
        },
        0.5f));
    EXPECT_EQ(game.settings().GetInt(keys::Money), 50);
    // Showing the start page must leave the progress where the boot put it.
    EXPECT_EQ(game.settings().GetInt(keys::Level), 13);
    EXPECT_EQ(game.settings().GetInt(keys::LevelDisplayer), 1);
}

TEST(Boot, FirstRunMomentIsTicksWithTheUtcFlag) {
    // 2024-01-01 00:00:00 UTC: 638396640000000000 ticks since 0001-01-01, plus bit 62.
    engine::UtcTime moment = engine::UtcTime{} + std::chrono::seconds(1704067200) + std::chrono::nanoseconds(250);
    // A tick is 100 ns, so the extra 250 ns make 2.5 ticks, cut to 2: 638396640000000000 +
    // 4611686018427387904 + 2 = 5250082658427387906.
    EXPECT_EQ(SplashScreenController::FirstRunMoment(moment), "5250082658427387906");
    GameFixture::Options o;
    // The clock stands still, so the stored text is exact however much game time passes before it
    // is written.
    o.clock = [] { return engine::UtcTime{} + std::chrono::seconds(1704067200); };
    GameFixture game(o);
    EXPECT_EQ(game.settings().GetString(keys::FirstRunMoment), "5250082658427387904");
}

TEST(Boot, StoredProgressDecidesTheLevel) {
    struct Case {
        const char* what;
        bool profile;
        int level, displayer;  // stored before the boot (level < 0: absent)
        int money;
        int wantScene, wantLevel, wantDisplayer, wantMoney;
    };
    // Index 15 is within the build and is kept, while 40 and 1 both become 13 with the shown
    // number 9 and the coins left alone. Only the missing marker resets the shown number to 1 and
    // the coins to 0; the 50 starting coins are not there yet when scene 13 is reached.
    const Case cases[] = {
        {"a second boot keeps the place", true, 15, 3, 70, 15, 15, 3, 70},
        {"a level past the build goes back to the first", true, 40, 9, 70, 13, 13, 9, 70},
        {"a level below the first regular one is repaired", true, 1, 9, 70, 13, 13, 9, 70},
        {"progress without the first-run marker is wiped", false, 15, 3, 70, 13, 13, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture::Options o;
        // Fills both stores before the boot, as an earlier run would have left them. Leaving
        // Profile unset is what makes the last case count as a first run.
        o.beforeBoot = [&](engine::World&) {
            engine::StoredSettings& s = engine::Settings();
            if (c.profile) s.SetInt(keys::Profile, 1);
            s.SetInt(keys::Level, c.level);
            s.SetInt(keys::LevelDisplayer, c.displayer);
            s.SetInt(keys::Money, c.money);
            // This value goes through Save() and not through the settings, so the last case also
            // shows that the wipe reaches both stores.
            engine::Save().SaveInt(keys::CharacterInUse, 2);
        };
        GameFixture game(o);
        ASSERT_TRUE(game.RunUntilScene(c.wantScene));
        EXPECT_EQ(game.settings().GetInt(keys::Level), c.wantLevel);
        EXPECT_EQ(game.settings().GetInt(keys::LevelDisplayer), c.wantDisplayer);
        EXPECT_EQ(game.settings().GetInt(keys::Money), c.wantMoney);
        EXPECT_EQ(game.save().LoadInt(keys::CharacterInUse, 0), c.profile ? 2 : 0);
    }
}

TEST(Boot, BarFillsForTwoSecondsUnderFourTextsThenLoadsOnTheNextFrame) {
    GameFixture game;
    SplashScreenController& splash = Splash();
    std::vector<std::pair<long long, std::string>> texts;
    // Frame numbers, with -1 for "not seen yet".
    long long fullAt = -1, loadedAt = -1;
    // The bound of 200 frames ends the loop if the boot hangs; loadedAt then stays -1 and the last
    // check fails.
    for (int i = 0; i < 200 && loadedAt < 0; ++i) {
        game.world->Frame();
        // Checked before the texts are read, because splash belongs to the boot scene and must not
        // be used once another scene is active.
        if (game.scene() != 0) {
            loadedAt = game.world->frameCount();
            break;
        }
        const std::string& t = splash.loadingBarText->text;
        // Adds an entry only when the text differs from the last one, so each pair holds the frame
        // on which a text first appeared.
        if (texts.empty() || texts.back().second != t) texts.emplace_back(game.world->frameCount(), t);
        if (fullAt < 0 && splash.isLoadingNextLevelEnabled) {
            fullAt = game.world->frameCount();
            EXPECT_FLOAT_EQ(splash.loadingBar->fillAmount, 1);
        }
    }
    // Frame 1 is the first frame: 0.5 s is 30 frames.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], std::make_pair(1LL, std::string("Loading configurations..")));
    EXPECT_EQ(texts[1], std::make_pair(31LL, std::string("Preparing Ragdolls..")));
    EXPECT_EQ(texts[2], std::make_pair(61LL, std::string("Almost Ready!")));
    EXPECT_EQ(texts[3], std::make_pair(91LL, std::string("Please Wait..")));
    // Four texts of 30 frames make 120 frames, or two seconds. Counting from frame 1, the bar is
    // full on frame 121 and the level is there on frame 122.
    EXPECT_EQ(fullAt, 121);
    EXPECT_EQ(loadedAt, fullAt + 1);
}

TEST(Boot, TipRule) {
    GameFixture game;
    SplashScreenController& splash = Splash();
    // Three known strings replace the list, so that every outcome can be told apart.
    splash.randomTips = {"first", "second", "third"};
    int empty = 0;
    const int boots = 300;
    for (int seed = 1; seed <= boots; ++seed) {
        // Fixed seeds give the same 300 draws on each run, so the bounds below cannot fail by
        // chance.
        engine::Random::Seed(static_cast<std::uint64_t>(seed));
        splash.PickTip();
        const std::string& tip = splash.tipText->text;
        if (tip.empty()) {
            ++empty;
        } else {
            EXPECT_TRUE(tip == "Tip : second" || tip == "Tip : third") << tip;
        }
    }
    // One boot in three shows no tip; the first tip never shows.
    EXPECT_GT(empty, boots / 4);
    // The expected count is 100 of 300; the accepted range is 76 to 124.
    EXPECT_LT(empty, boots * 5 / 12);

    // An empty list must clear the text, not leave the last tip standing or index into nothing.
    splash.randomTips.clear();
    splash.PickTip();
    EXPECT_EQ(splash.tipText->text, "");
}

TEST(Boot, OnIosEachTrackingAnswerStartsTheFirstAnalyticsService) {
    using Answer = engine::TrackingAuthorizationStatus;
    for (Answer answer : {Answer::NotDetermined, Answer::Restricted, Answer::Denied, Answer::Authorized}) {
        SCOPED_TRACE(std::string(engine::NameOf(answer)));
        GameFixture::Options o;
        o.platform = engine::RuntimePlatform::IPhonePlayer;
        // The answer has to be in place before the fixture boots, since the request goes out
        // during its construction.
        o.beforeBoot = [answer](engine::World&) { engine::DesignAnalytics::Current().SetTrackingAnswer(answer); };
        GameFixture game(o);
        engine::DesignAnalytics& analytics = engine::DesignAnalytics::Current();
        EXPECT_EQ(analytics.trackingRequests(), 1);
        EXPECT_FALSE(analytics.isInitialized()) << "started before the answer";
        game.world->RunFrames(3);
        // Holds for a refusal too: what starts the service is that an answer arrived, not which
        // one.
        EXPECT_TRUE(analytics.isInitialized());
    }
    // Elsewhere there is no request and the service starts at once.
    for (auto platform : {engine::RuntimePlatform::Desktop, engine::RuntimePlatform::Android}) {
        GameFixture::Options o;
        o.platform = platform;
        GameFixture game(o);
        EXPECT_EQ(engine::DesignAnalytics::Current().trackingRequests(), 0);
        EXPECT_TRUE(engine::DesignAnalytics::Current().isInitialized());
    }
}

TEST(Boot, TheTrackingPromptShowsWhenTheLevelLoadsWithoutRemoteConfiguration) {
    GameFixture game;
    RemoteConfigInitializer* remote = RemoteConfigInitializer::instance.get();
    ASSERT_NE(remote, nullptr);
    // Half a second is well short of the 121 frames the bar needs, so the boot scene is still
    // active for the next check.
    game.world->RunFrames(30);  // the bootstrap has run its course (offline)
    ASSERT_EQ(game.scene(), 0);
    engine::SceneObject& prompt = game.world->CreateObject("ATT");
    // Without this the object would go with the boot scene, and prompt would refer to nothing when
    // it is read at the end.
    prompt.KeepAcrossLoads();
    prompt.SetActive(false);
    // Attached inactive and only after the bootstrap has finished, so whatever shows it must
    // happen from here on.
    remote->ATTObject = prompt;
    ASSERT_TRUE(game.RunUntilScene(13));
    game.world->Frame();
    // Offline: the fetch failed, so the configuration is not initialised.
    EXPECT_FALSE(remote->isRemoteConfigInitialized);
    EXPECT_TRUE(prompt.activeSelf());
}
