// The two analytics services and their outbox: every event is kept, in
// order, with a unique id and the time, in a file that outlives the run.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/services/services.h"
#include "support/probe.h"
#include "support/temp_dir.h"

using engine::AnalyticsOutbox;
using engine::DesignAnalytics;
using engine::EventAnalytics;
using engine::ProgressionStatus;
using engine::TrackingAuthorizationStatus;
using engine::World;

namespace {

// service kind status name parameter value, one text per event
std::vector<std::string> Described(const std::vector<engine::AnalyticsEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        // Empty fields keep their separators, so a design event with no status and no parameter
        // reads "design  Level_Failed:7 ", with two spaces inside and one at the end. A value
        // brings its own space and appears only when it is set, so a set 0 would still show.
        std::string text = e.service + " " + e.kind + " " + e.status + " " + e.name + " " +
                           e.parameter + (e.value ? " " + std::to_string(*e.value) : "");
        out.push_back(text);
    }
    return out;
}

}  // namespace

TEST(Analytics, BothServicesAppendInOrderWithUniqueIdsAndTheTime) {
    test::TempDir dir;
    World w(test::TestOptionsIn(dir.path()));
    engine::LogCapture log;
    std::int64_t now = 1'700'000'000'000;
    // The clock moves on by one at each reading, which makes the time check below strict: event i
    // must carry the start time plus i, so the clock has to be read once per event, in order, and
    // not at all by the two set-up calls.
    AnalyticsOutbox::Current().SetClock([&] { return now++; });

    DesignAnalytics& first = DesignAnalytics::Current();
    EventAnalytics& second = EventAnalytics::Current();
    first.Initialize();
    // Has to come before the LogEvent calls, since this service drops what it is given while
    // collection is off.
    second.SetAnalyticsCollectionEnabled(true);
    first.NewProgressionEvent(ProgressionStatus::Fail, "Level_7");
    first.NewDesignEvent("Level_Failed:7");
    second.LogEvent("Level Progression", "Level Failed", 7);
    second.LogEvent("Aeroplane_shown");
    first.NewDesignEvent("");  // an empty name is sent as composed

    // The last text ends in three spaces, one each before the empty status, name and parameter.
    const std::vector<std::string> expected = {
        "DesignAnalytics progression fail Level_7 ",
        "DesignAnalytics design  Level_Failed:7 ",
        "EventAnalytics event  Level Progression Level Failed 7",
        "EventAnalytics event  Aeroplane_shown ",
        "DesignAnalytics design   ",
    };
    const auto& recorded = AnalyticsOutbox::Current().Recorded();
    EXPECT_EQ(Described(recorded), expected);
    // Recorded() lists what this run sent, while Pending() gives what the outbox still holds,
    // including events of earlier runs. In a fresh directory the two must match.
    EXPECT_EQ(Described(AnalyticsOutbox::Current().Pending()), expected) << "the file agrees";

    std::set<std::string> ids;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(recorded[i].id.size(), 32u);
        ids.insert(recorded[i].id);
        // Both services draw on one sequence that starts at 1, so the first LogEvent, third
        // overall, has sequence 3 and the start time plus 2.
        EXPECT_EQ(recorded[i].sequence, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(recorded[i].timeMs, 1'700'000'000'000 + static_cast<std::int64_t>(i));
    }
    EXPECT_EQ(ids.size(), recorded.size()) << "ids are unique";
    EXPECT_TRUE(log.Contains("Level_Failed:7"));
    EXPECT_TRUE(log.Contains("Level Failed=7"));
    EXPECT_EQ(dir.path() / "analytics.db", AnalyticsOutbox::Current().path());
}

TEST(Analytics, TheSecondServiceDropsEventsWhileCollectionIsOff) {
    test::TempDir dir;
    World w(test::TestOptionsIn(dir.path()));
    EventAnalytics& second = EventAnalytics::Current();
    // Nothing has switched collection on yet, so this event tests the starting state. The values
    // 1, 2 and 3 tell the events apart, and only 2 may survive.
    second.LogEvent("Level Progression", "Level Start", 1);
    second.SetAnalyticsCollectionEnabled(true);
    second.LogEvent("Level Progression", "Level Start", 2);
    second.SetAnalyticsCollectionEnabled(false);
    second.LogEvent("Level Progression", "Level Start", 3);
    ASSERT_EQ(AnalyticsOutbox::Current().Recorded().size(), 1u);
    EXPECT_EQ(AnalyticsOutbox::Current().Recorded()[0].value, 2);
}

TEST(Analytics, EventsOutliveTheRunAndANewRunAppendsAfterThem) {
    // Also in a throwaway data directory, whose outbox never syncs to disk.
    for (bool throwaway : {false, true}) {
        SCOPED_TRACE(throwaway ? "throwaway data directory" : "data directory");
        // A new directory for each pass: in a shared one the second pass would start with the
        // three events of the first and find six pending.
        test::TempDir dir;
        engine::WorldOptions options = test::TestOptionsIn(dir.path());
        options.dataDirIsThrowaway = throwaway;
        // Declared outside the block because it is compared with the file's first event after the
        // first world, and its list of recorded events, are gone.
        std::string firstId;
        {
            World w(options);
            DesignAnalytics::Current().NewDesignEvent("Opened_SettingsMenu");
            DesignAnalytics::Current().NewDesignEvent("Closed_SettingsMenu");
            firstId = AnalyticsOutbox::Current().Recorded()[0].id;
        }  // the game ends (a kill leaves the same file: every append is committed)
        World w(options);
        EXPECT_TRUE(AnalyticsOutbox::Current().Recorded().empty()) << "nothing sent this run yet";
        DesignAnalytics::Current().NewDesignEvent("Opened_Shop:1");
        auto pending = AnalyticsOutbox::Current().Pending();
        ASSERT_EQ(pending.size(), 3u);
        EXPECT_EQ(pending[0].id, firstId);
        EXPECT_EQ(pending[2].name, "Opened_Shop:1");
        // Numbering goes on from the file instead of restarting with the run: the earlier events
        // hold 1 and 2, so this one gets 3.
        EXPECT_EQ(pending[2].sequence, 3);
        EXPECT_EQ(AnalyticsOutbox::Current().PendingCount(), 3);
        // The argument caps how many events are returned; three are pending, two come back.
        EXPECT_EQ(AnalyticsOutbox::Current().Pending(2).size(), 2u);
    }
}

TEST(Analytics, AFullOutboxDropsTheOldestAndCountsThem) {
    test::TempDir dir;
    World w(test::TestOptionsIn(dir.path()));
    AnalyticsOutbox& outbox = AnalyticsOutbox::Current();
    // With room for three, sending e1 to e5 pushes out e1 and then e2. That leaves e3, e4 and e5
    // pending and a dropped count of 2, while the run's own list still has all five.
    outbox.SetCapacity(3);
    for (int i = 1; i <= 5; ++i) DesignAnalytics::Current().NewDesignEvent("e" + std::to_string(i));
    auto pending = outbox.Pending();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending.front().name, "e3");
    EXPECT_EQ(pending.back().name, "e5");
    EXPECT_EQ(outbox.DroppedCount(), 2);
    EXPECT_EQ(outbox.Recorded().size(), 5u) << "this run's list is not the file";
}

TEST(Analytics, ADamagedOutboxIsMovedAsideAndAFreshOneStarts) {
    test::TempDir dir;
    std::ofstream(dir.path() / "analytics.db") << "this is not a database, just some text that is long enough to be read as a header......";
    // Capturing starts before the world is made, so the message about the damaged file is caught
    // even if it is logged while the world is being built.
    engine::LogCapture log;
    World w(test::TestOptionsIn(dir.path()));
    DesignAnalytics::Current().NewDesignEvent("Level_Loaded:1");
    EXPECT_EQ(AnalyticsOutbox::Current().Pending().size(), 1u);
    // The new name goes on after "corrupt-" with a part the test does not fix, so the directory is
    // searched by prefix.
    bool movedAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        movedAside |= entry.path().filename().string().starts_with("analytics.db.corrupt-");
    EXPECT_TRUE(movedAside);
    bool named = false;
    for (const auto& line : log.lines()) named |= line.error && line.text.find("moved it aside") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST(Analytics, WithoutADataDirectoryEventsAreKeptForTheRun) {
    World w(test::TestOptions());
    DesignAnalytics::Current().NewDesignEvent("a");
    DesignAnalytics::Current().NewDesignEvent("b");
    // An empty path means there is no file behind the outbox. Pending and recorded events must
    // still agree, and the sequence still counts up from 1.
    EXPECT_TRUE(AnalyticsOutbox::Current().path().empty());
    EXPECT_EQ(Described(AnalyticsOutbox::Current().Pending()),
              Described(AnalyticsOutbox::Current().Recorded()));
    EXPECT_EQ(AnalyticsOutbox::Current().Recorded()[1].sequence, 2);
}

TEST(Analytics, TheTrackingAnswerArrivesLaterAndOnlyWhileTheListenerLives) {
    World w(test::TestOptions());
    test::Journal journal;
    auto& listener = w.CreateObject("boot").AddComponent<test::Probe>(journal, "boot");
    DesignAnalytics& first = DesignAnalytics::Current();
    for (auto answer : {TrackingAuthorizationStatus::NotDetermined, TrackingAuthorizationStatus::Restricted,
                        TrackingAuthorizationStatus::Denied, TrackingAuthorizationStatus::Authorized}) {
        first.SetTrackingAnswer(answer);
        // Starts empty so that "no answer yet" differs from every status, NotDetermined included.
        // The callback writes to it by reference, so the answer has to come in the frame run
        // below, before this pass of the loop ends.
        std::optional<TrackingAuthorizationStatus> got;
        first.RequestTrackingAuthorization(listener, [&](TrackingAuthorizationStatus a) { got = a; });
        EXPECT_FALSE(got) << "answered inside the call";
        w.Frame();
        EXPECT_EQ(got, answer) << engine::NameOf(answer);
    }

    // Asked during a frame by an object that is destroyed at its end (its
    // scene unloaded): the answer finds no one.
    bool laterCalled = false;
    listener.onFrame = [&] {
        listener.onFrame = nullptr;
        first.RequestTrackingAuthorization(listener, [&](TrackingAuthorizationStatus) { laterCalled = true; });
        w.Destroy(listener.object());
    };
    // One frame was enough for the answers above, so three leave time for a stray call to show
    // itself.
    w.RunFrames(3);
    // Four requests from the loop and one from inside the frame: a request counts even when its
    // listener is gone before the answer.
    EXPECT_EQ(first.trackingRequests(), 5);
    EXPECT_FALSE(laterCalled) << "a destroyed listener is never called";
}
