// The reminders: ten on every loss of focus, replacing the last set, with
// texts from the player's progress, at the same local time days later.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <ctime>

#include "economy/save_data_manager.h"
#include "engine/services/local_notifications.h"
#include "engine/storage/storage.h"
#include "services/notification_manager.h"
#include "support/game_fixture.h"
#include "support/probe.h"
#include "support/temp_dir.h"

namespace {

// Runs a world holding both managers until the service is ready. Members are built in order and
// destroyed in reverse, so the directory comes first: its path goes into the world's options, and
// it outlasts the world.
struct Reminders {
    test::TempDir dir;
    engine::World world{test::TestOptionsIn(dir.path())};
    SaveDataManager* save = nullptr;
    NotificationManager* manager = nullptr;

    Reminders() {
        save = &world.CreateObject("SaveDataManager").AddComponent<SaveDataManager>();
        manager = &world.CreateObject("NotificationManager").AddComponent<NotificationManager>();
        engine::LocalNotifications::Current().SetShower([](const engine::Notification&) {});
        world.RunFrames(3);  // first frame, then the service is ready
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> out;
        for (auto& p : engine::LocalNotifications::Current().scheduled()) out.push_back(p->notification.title);
        return out;
    }
};

// Runs the test body with TZ set, then puts the old zone back.
struct Zone {
    explicit Zone(const char* tz) {
        const char* old = std::getenv("TZ");
        // Copied before setenv runs, because the pointer from getenv may stop being valid once the
        // environment changes.
        if (old) saved = old;
        // Keeps an unset TZ apart from an empty one: the destructor removes the variable in the
        // first case and restores it in the second.
        had = old != nullptr;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~Zone() {
        if (had)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        // setenv and unsetenv change just the variable. Without tzset, later tests could go on
        // using the temporary zone.
        tzset();
    }
    std::string saved;
    bool had = false;
};

}  // namespace

TEST(NotificationManager, TwoLossesOfFocusLeaveTenRemindersNotTwenty) {
    Reminders r;
    ASSERT_TRUE(r.manager->notificationsService->initialized());
    EXPECT_EQ(r.manager->notificationsService->channels()[0].id, "reminder_notifications_Channel");
    // Two losses with a return between them: if the second set were added to the first, the count
    // below would be 20.
    r.world.SetFocus(false);
    r.world.SetFocus(true);
    r.world.SetFocus(false);
    auto& scheduled = engine::LocalNotifications::Current().scheduled();
    ASSERT_EQ(scheduled.size(), 10u);
    auto now = std::chrono::system_clock::now();
    for (std::size_t i = 0; i < scheduled.size(); ++i) {
        const auto& n = scheduled[i]->notification;
        EXPECT_EQ(n.group, "reminder_notifications_Channel");
        EXPECT_TRUE(n.showTimestamp);
        EXPECT_FALSE(scheduled[i]->reschedule);
        // The cast drops the started hour: 7 days less a moment gives 167 hours, or 6.96 days. A
        // change to summer time in between makes it 166 hours, or 6.92, still within the 0.1
        // allowed.
        auto days = std::chrono::duration_cast<std::chrono::hours>(n.deliveryTime - now).count() / 24.0;
        EXPECT_NEAR(days, NotificationManager::kReminderDays[i], 0.1);
    }
}

// The world is built by hand because the Reminders constructor already runs the frames that make
// the service ready. Here no frame runs before the focus is lost.
TEST(NotificationManager, BeforeTheServiceIsReadyALossOfFocusSchedulesNothing) {
    test::TempDir dir;
    engine::WorldOptions o = test::TestOptions();
    o.dataDir = dir.path();
    engine::World w(o);
    w.CreateObject("NotificationManager").AddComponent<NotificationManager>();
    w.SetFocus(false);
    EXPECT_TRUE(engine::LocalNotifications::Current().scheduled().empty());
}

TEST(NotificationManager, TheTextFollowsTheCharactersTheLevelAndTheStage) {
    struct Case {
        int unlocked;
        int shownLevel;        // -1: absent
        int sceneIndex;        // -1: absent
        // A reminder takes its text either from the characters or from the stage, so a case lists
        // the titles of both sources.
        std::vector<std::string> titles;  // every title this case may draw
    };
    // Read a row as characters, level, stage. {1, 3, -1} means one character, shown level 3 and no
    // stage: Rarod's title or the few-levels-away title. At level 6 the first becomes the new-hero
    // title, while a missing level gives the same text as level 3.
    const Case cases[] = {
        {1, 3, -1, {"Unlock Rarod in the shop", "You are few levels away from desert levels"}},
        {1, 6, -1, {"New hero to be unlocked from shop", "You are few levels away from desert levels"}},
        {2, 3, 8, {"Ready to conquer the hills with Viriv?", "You almost finished city levels"}},
        {3, 3, 15, {"Don't miss out on the fun", "Enjoying the sandy deserts of the world"}},
        {1, -1, 22, {"Unlock Rarod in the shop", "We miss you!", "Feeling bored?", "Play Tumbleroll race now",
                     "Let's ragdoll today"}},
        // The stage rows' edges: 5 and 11 city, 12 and 20 the any-time row, 13 and 19 desert.
        {0, 3, 5, {"Don't miss out on the fun", "You almost finished city levels"}},
        {0, 3, 11, {"Don't miss out on the fun", "You almost finished city levels"}},
        {0, 3, 12, {"Don't miss out on the fun", "We miss you!", "Feeling bored?", "Play Tumbleroll race now",
                    "Let's ragdoll today"}},
        {0, 3, 13, {"Don't miss out on the fun", "Enjoying the sandy deserts of the world"}},
        {0, 3, 19, {"Don't miss out on the fun", "Enjoying the sandy deserts of the world"}},
        {0, 3, 20, {"Don't miss out on the fun", "We miss you!", "Feeling bored?", "Play Tumbleroll race now",
                    "Let's ragdoll today"}},
    };
    for (const Case& c : cases) {
        // Each case gets a new world and directory, so a row marked absent does not find the level
        // or stage written by the row before.
        Reminders r;
        r.save->totalNumberOfUnlockedCharactersCount = c.unlocked;
        if (c.shownLevel >= 0) engine::Settings().SetInt("levelDisplayer", c.shownLevel);
        if (c.sceneIndex >= 0) engine::Settings().SetInt("SceneIndex", c.sceneIndex);
        std::set<std::string> seen;
        // One call makes ten reminders, so six rounds give 60 draws per case. A title that turns
        // up must be listed, but a listed title that is never drawn does not fail the case.
        for (int round = 0; round < 6; ++round) {
            r.manager->ScheduleNotifications();
            for (const auto& t : r.Titles()) seen.insert(t);
        }
        for (const auto& t : seen)
            EXPECT_NE(std::find(c.titles.begin(), c.titles.end(), t), c.titles.end()) << t;
        // A single title in the set would mean that one of the two text sources was not used in 60
        // draws.
        EXPECT_GE(seen.size(), 2u) << "both branches are drawn";
    }
    Reminders three;
    three.save->totalNumberOfUnlockedCharactersCount = 3;
    for (int round = 0; round < 4; ++round) {
        three.manager->ScheduleNotifications();
        for (const auto& p : engine::LocalNotifications::Current().scheduled())
            if (p->notification.title == "Don't miss out on the fun") {
                // With three characters unlocked, the general title must carry this pair of icons
                // on whichever reminders it lands.
                EXPECT_EQ(p->notification.smallIcon, "icon_4");
                EXPECT_EQ(p->notification.largeIcon, "icon_5");
            }
    }
}

TEST(NotificationManager, SevenDaysAfter2130Is2130LocalTimeAcrossADaylightSavingChange) {
    // Must come before mktime, since the conversions to a time point and back both depend on the
    // zone.
    Zone zone("Europe/Berlin");
    std::tm start{};
    start.tm_year = 2026 - 1900;
    start.tm_mon = 2;   // March: summer time starts on the 29th
    start.tm_mday = 25;
    start.tm_hour = 21;
    start.tm_min = 30;
    // Minus one lets mktime work out from the date whether summer time applies.
    start.tm_isdst = -1;
    auto now = std::chrono::system_clock::from_time_t(std::mktime(&start));
    auto later = NotificationManager::SameTimeDaysLater(now, 7);
    std::time_t t = std::chrono::system_clock::to_time_t(later);
    std::tm local{};
    localtime_r(&t, &local);
    // March has 31 days, so 25 + 7 is 1 April; months count from 0, which makes April 3.
    EXPECT_EQ(local.tm_mday, 1);
    EXPECT_EQ(local.tm_mon, 3);
    EXPECT_EQ(local.tm_hour, 21);
    EXPECT_EQ(local.tm_min, 30);
    // The clocks skip an hour on the 29th, so the same wall time is 168 - 1 = 167 hours away.
    // Adding a plain 168 hours would give 22:30.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::hours>(later - now).count(), 7 * 24 - 1);
}

TEST(NotificationManager, AnEmptyChannelGoesOnTheReminderChannelAndAFailedCreateIsSkipped) {
    Reminders r;
    auto at = std::chrono::system_clock::now() + std::chrono::hours(1);
    r.manager->SendNotification("t", "b", at, 3, true, "", "s", "l", false);
    // A reference to the live list, so the size read after the second send would include anything
    // that send added.
    auto& scheduled = engine::LocalNotifications::Current().scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0]->notification.group, "reminder_notifications_Channel");
    EXPECT_EQ(scheduled[0]->notification.badgeNumber, 3);
    EXPECT_TRUE(scheduled[0]->reschedule);
    // From here the service hands out no notification object, so the second send has nothing to
    // fill in or schedule.
    engine::LocalNotifications::Current().SetCreateFails(true);
    r.manager->SendNotification("t2", "b", at, std::nullopt, false, "x", "s", "l", false);
    EXPECT_EQ(scheduled.size(), 1u);
}

TEST(LocalNotifications, PendingRemindersSurviveARestartAndAreShownWhenDue) {
    test::TempDir dir;
    engine::WorldOptions o = test::TestOptions();
    o.dataDir = dir.path();
    auto start = std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000));
    {
        test::Journal journal;  // outlives the world, whose probe writes to it when destroyed
        // This world ends with the block, before the second one opens on the same directory, so
        // the reminder has to come back from stored data.
        engine::World w(o);
        auto& n = engine::LocalNotifications::Current();
        auto& host = w.CreateObject("host").AddComponent<test::Probe>(journal, "h");
        n.SetClock([&] { return start; });
        // Initialize is a sequence that needs a component to run it. The frames after it let it
        // finish before a notification is created.
        host.StartSequence(n.Initialize({{"c", "C", "d"}}));
        w.RunFrames(2);
        auto note = n.CreateNotification();
        ASSERT_TRUE(note);
        note->title = "later";
        // Due at two hours: the second world looks at one hour, when it must stay pending, and at
        // three, when it must be shown.
        note->deliveryTime = start + std::chrono::hours(2);
        n.ScheduleNotification(*note);
    }
    engine::World w(o);
    auto& n = engine::LocalNotifications::Current();
    std::vector<std::string> shown;
    n.SetShower([&](const engine::Notification& x) { shown.push_back(x.title); });
    n.SetClock([&] { return start + std::chrono::hours(1); });
    ASSERT_EQ(n.scheduled().size(), 1u) << "kept across the restart";
    EXPECT_EQ(n.DeliverDue(), 0);
    n.SetClock([&] { return start + std::chrono::hours(3); });
    EXPECT_EQ(n.DeliverDue(), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"later"}));
    EXPECT_TRUE(n.scheduled().empty());
    EXPECT_EQ(n.displayed().size(), 1u);
    n.DismissAllDisplayedNotifications();
    EXPECT_TRUE(n.displayed().empty());
}

TEST(NotificationManager, TheStageIsTheShownNumberOfTheLastRegularLevelLoaded) {
    test::GameFixture game;
    ASSERT_TRUE(game.RunUntilScene(13));
    // The fallback passed here is 2, so reading 1 shows that the key was really written.
    EXPECT_EQ(game.settings().GetInt("SceneIndex", 2), 1) << "the first level";
    // Makes the shown number 15 while scene 14 is loaded, so the result tells which of the two is
    // stored.
    game.settings().SetInt("levelDisplayer", 15);
    game.world->LoadScene(14);
    ASSERT_TRUE(game.RunUntilScene(14));
    EXPECT_EQ(game.settings().GetInt("SceneIndex", 2), 15) << "a desert level";
    game.world->LoadScene(3);  // a mystery level leaves it
    ASSERT_TRUE(game.RunUntilScene(3));
    EXPECT_EQ(game.settings().GetInt("SceneIndex", 2), 15);

    ASSERT_NE(NotificationManager::instance.get(), nullptr) << "made in the boot scene and kept";
    // Lets the notification service become ready; a loss of focus before that schedules nothing.
    game.world->RunFrames(2);
    game.world->SetFocus(false);
    auto& scheduled = engine::LocalNotifications::Current().scheduled();
    ASSERT_EQ(scheduled.size(), 10u);
    std::set<std::string> titles;
    for (const auto& p : scheduled) titles.insert(p->notification.title);
    // Stage 15 lies in the desert range of 13 to 19, so the title for players still on their way
    // there must not appear.
    EXPECT_EQ(titles.count("You are few levels away from desert levels"), 0u);
}
