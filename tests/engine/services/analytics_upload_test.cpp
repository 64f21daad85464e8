// The analytics upload into a real ClickHouse on loopback: offline runs
// keep their events, a later run delivers them, a kill in the middle of an
// upload doubles nothing that is counted, a bad row is set aside and the
// rest goes on, and a missing table loses nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/services/analytics_uploader.h"
#include "engine/services/services.h"
#include "support/local_servers.h"
#include "support/probe.h"

using engine::AnalyticsUploader;
using engine::AnalyticsUploadOptions;

namespace {

// Gives each test its own database server and data directory. Worlds opened in the directory write
// events to the outbox file; an uploader is then pointed at that file by path, without a world,
// and the tests compare what is left in the outbox with what the server can be asked for.
class AnalyticsUploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These checks are fatal, so GoogleTest skips the test body when one fails. The schema
        // comes last because it needs a running server.
        ASSERT_TRUE(test::ClickHouseServer::Installed()) << test::ClickHouseServer::kMissing;
        ASSERT_TRUE(clickhouse.Start()) << "clickhouse-server did not start: " << clickhouse.ErrorLog();
        ASSERT_TRUE(clickhouse.MakeSchema(std::filesystem::path(TR_SOURCE_DIR) / "tools/analytics-schema.sql"));
    }
    // An offline run that sends n design events.
    void OfflineRun(int n, const std::string& prefix = "e") {
        // The world lives only as long as this call, so the outbox is closed again before an
        // uploader opens it. Names count from 0 but sequences from 1: "e0" has sequence 1.
        engine::World w(test::TestOptionsIn(dir.path()));
        for (int i = 0; i < n; ++i) engine::DesignAnalytics::Current().NewDesignEvent(prefix + std::to_string(i));
    }
    AnalyticsUploadOptions Upload(const std::string& table = "tumbleroll.events") {
        AnalyticsUploadOptions o;
        o.url = clickhouse.Url();
        o.table = table;
        o.batchSize = 100;
        // Short waits let the failure tests see two or three failed uploads within their limit of
        // about five seconds.
        o.idleInterval = std::chrono::milliseconds(50);
        o.firstBackoff = std::chrono::milliseconds(50);
        o.longestBackoff = std::chrono::milliseconds(400);
        return o;
    }
    std::filesystem::path Outbox() const { return dir.path() / "analytics.db"; }
    std::int64_t Pending() {
        // Opens a world just to read the count and sends nothing. Some tests call this while an
        // uploader still has the same file open.
        engine::World w(test::TestOptionsIn(dir.path()));
        return engine::AnalyticsOutbox::Current().PendingCount();
    }
    // Waits (bounded) for the uploader to find the outbox empty.
    static bool WaitIdle(AnalyticsUploader& u, int seconds = 60) {
        // Fifty polls a second, 20 ms apart, so the default of 60 seconds makes 3000 polls.
        // Running out of time returns false, which the caller has to assert on.
        for (int i = 0; i < seconds * 50; ++i) {
            if (u.idle()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::string Distinct(const std::string& table = "tumbleroll.events") {
        // Counts ids, not rows, so a batch that was inserted twice does not raise the number. The
        // answer comes back as text.
        return clickhouse.Query("SELECT uniqExact(event_id) FROM " + table);
    }

    test::ClickHouseServer clickhouse;
    test::TempDir dir;
};

}  // namespace

TEST_F(AnalyticsUploadTest, EventsOfAnOfflineRunAreDeliveredByALaterRunExactlyOnce) {
    OfflineRun(1000);
    EXPECT_EQ(Pending(), 1000);
    {
        AnalyticsUploader uploader(Outbox(), Upload());
        ASSERT_TRUE(WaitIdle(uploader));
        EXPECT_EQ(uploader.delivered(), 1000);
    }
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(Distinct(), "1000");
    // FINAL makes ClickHouse merge while reading, so copies of a row that the table engine would
    // replace later are not counted.
    EXPECT_EQ(clickhouse.Query("SELECT count() FROM tumbleroll.events FINAL"), "1000");
    EXPECT_EQ(clickhouse.Query("SELECT name FROM tumbleroll.events WHERE sequence = 1"), "e0");
}

TEST_F(AnalyticsUploadTest, AGameKilledMidUploadDeliversEveryEventOnceAfterARestart) {
    OfflineRun(1000);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // the game, uploading slowly in small batches
        AnalyticsUploadOptions o = Upload();
        o.batchSize = 20;
        // Made after the fork because only the calling thread is carried into the child;
        // background work started earlier would not run there.
        AnalyticsUploader uploader(Outbox(), o);
        // The child must stay here until it is killed. Leaving the block would run the rest of the
        // test a second time and destroy its copy of the fixture.
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    bool some = false;
    for (int i = 0; i < 3000 && !some; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::string n = Distinct();
        // A reply starting with "error" is a failed query, not a count. Waiting for 100 means at
        // least five batches of 20 have arrived, out of fifty.
        some = n.rfind("error", 0) != 0 && std::atoi(n.c_str()) >= 100;
    }
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so it no longer holds the outbox when the next world
    // opens it. Asserting only afterwards leaves no child running if the check fails.
    waitpid(child, &status, 0);
    ASSERT_TRUE(some) << "the killed run delivered nothing";
    EXPECT_GT(Pending(), 0) << "killed before the end";

    AnalyticsUploader restarted(Outbox(), Upload());
    ASSERT_TRUE(WaitIdle(restarted));
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(Distinct(), "1000");
    EXPECT_EQ(clickhouse.Query("SELECT count() FROM tumbleroll.events FINAL"), "1000");
}

TEST_F(AnalyticsUploadTest, ABadRowIsSetAsideAndTheRestGoesOn) {
    // A table whose names hold at most 16 bytes: a longer one is refused by
    // the server for its content; an out-of-range value and a name that is
    // not UTF-8 never leave.
    ASSERT_EQ(clickhouse.Query("CREATE TABLE tumbleroll.narrow (event_id String, sequence Int64, service String,"
                               " kind String, status String, name FixedString(16), parameter String, value Int32,"
                               " has_value UInt8, time DateTime, time_ms Int64) ENGINE = ReplacingMergeTree()"
                               " PARTITION BY toYYYYMM(time) ORDER BY event_id"),
              "");
    {
        engine::World w(test::TestOptionsIn(dir.path()));
        auto& first = engine::DesignAnalytics::Current();
        for (int i = 0; i < 10; ++i) first.NewDesignEvent("ok" + std::to_string(i));
        first.NewDesignEvent("a name much longer than sixteen bytes");
        first.NewDesignEvent("not UTF-8 \xff");
        // Good events on both sides of the bad ones show that the upload gets past them.
        for (int i = 10; i < 20; ++i) first.NewDesignEvent("ok" + std::to_string(i));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Outbox().c_str(), &db), SQLITE_OK);
    // Too big for the table's Int32 value column, which ends at 2147483647, though SQLite stores
    // it without trouble.
    sqlite3_exec(db, "UPDATE events SET value = 5000000000 WHERE name = 'ok3'", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    engine::LogCapture log;
    AnalyticsUploader uploader(Outbox(), Upload("tumbleroll.narrow"));
    ASSERT_TRUE(WaitIdle(uploader));
    // Of 22 events, three are refused: the edited ok3, the long name and the one that is not
    // UTF-8. That leaves 19, and those set aside no longer count as pending.
    EXPECT_EQ(uploader.delivered(), 19);
    EXPECT_EQ(uploader.setAside(), 3);
    EXPECT_EQ(Distinct("tumbleroll.narrow"), "19");
    EXPECT_TRUE(log.Contains("set aside event"));
    EXPECT_EQ(Pending(), 0);
}

TEST_F(AnalyticsUploadTest, AMissingTableKeepsEveryEventAndSaysSoOnce) {
    OfflineRun(5);
    engine::LogCapture log;
    {
        AnalyticsUploader uploader(Outbox(), Upload("tumbleroll.no_such_table"));
        for (int i = 0; i < 500 && uploader.failures() < 3; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GE(uploader.failures(), 3);
        // A missing table is no fault of the rows, so they must stay pending instead of being set
        // aside.
        EXPECT_EQ(uploader.setAside(), 0);
    }
    EXPECT_EQ(Pending(), 5);
    int errors = 0;
    for (const auto& l : log.lines()) errors += l.error;
    // At least three uploads failed, yet only one error line may appear.
    EXPECT_EQ(errors, 1);
}

TEST_F(AnalyticsUploadTest, AServerThatDiesMidUploadLosesAndDoublesNothing) {
    OfflineRun(600);
    AnalyticsUploadOptions o = Upload();
    o.batchSize = 10;
    // Held by pointer so that it can be destroyed before the final counts. The same uploader lives
    // through the server's death and return, and has to resume by itself.
    auto uploader = std::make_unique<AnalyticsUploader>(Outbox(), o);
    for (int i = 0; i < 3000 && uploader->delivered() < 50; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    clickhouse.Kill();
    for (int i = 0; i < 500 && uploader->failures() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(uploader->failures(), 2) << "the uploads failed while the server was down";
    ASSERT_TRUE(clickhouse.Restart());
    ASSERT_TRUE(WaitIdle(*uploader));
    uploader.reset();
    EXPECT_EQ(Pending(), 0);
    // Includes the events delivered before the kill, so the server must have kept them across its
    // restart.
    EXPECT_EQ(Distinct(), "600");
}
