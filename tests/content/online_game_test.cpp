// The whole game with its online services on real servers: the first level
// played while the configuration server hangs runs exactly as one played with
// no server, and the events of a played level reach ClickHouse once each.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/game_session.h"
#include "content/online_services.h"
#include "engine/services/analytics_uploader.h"
#include "engine/services/services.h"
#include "support/game_fixture.h"
#include "support/local_servers.h"

namespace {

// The game's own build (levels/build.toml).
content::SceneTableData GameBuild() {
    // The path starts at the source folder, so the working directory of the test run does not
    // matter.
    content::SceneTableLoad load =
        content::LoadSceneTable(std::filesystem::path(TR_SOURCE_DIR) / "levels" / "build.toml");
    EXPECT_TRUE(load.table) << load.error.Describe();
    // EXPECT_TRUE does not leave the function, so after a failed load this returns an empty table
    // instead of dereferencing an empty optional.
    return load.table.value_or(content::SceneTableData{});
}

// What one run leaves behind for comparison. The result must match between runs; the wall-clock
// figures depend on the machine and are only printed.
struct Played {
    nlohmann::json result;
    double longestFrameMs = 0;
    double wallSeconds = 0;
    std::string remoteStatus;  // what the remote configuration's last fetch came to
    long long fetchEndedAtFrame = -1;  // the frame its outcome arrived at; -1: still waiting
};

// Plays the build for `seconds` of game time with the autopilot, the online
// services set as given; `after` runs with the world still up.
Played Play(const content::ServiceSettings& services, const std::filesystem::path& dataDir, double seconds,
            const std::function<void(engine::World&, content::OnlineServices&)>& after = nullptr) {
    // The same 5 goes to the world and to the session in each call, so two runs differ only in
    // their services and data folder.
    engine::WorldOptions o = test::TestOptions(5);
    o.dataDir = dataDir;
    engine::World world(o);
    // Declared after the world and before the session: the services are in place when the game
    // starts, and are destroyed before the world they were given.
    content::OnlineServices online(world, services);
    content::GameOptions options;
    options.seed = 5;
    options.autopilot = true;
    options.maxSeconds = seconds;
    Played out;
    {
        // The inner block ends the session before `after` is called, while the world and the
        // services live on. The build is declared first so that it outlives the session.
        const content::SceneTableData build = GameBuild();
        content::GameSession session(world, build, options);
        EXPECT_TRUE(session.Start()) << session.error();
        auto start = std::chrono::steady_clock::now();
        // The first step runs unconditionally, and the last one, which returns false, is still
        // timed.
        for (bool more = true; more;) {
            auto t0 = std::chrono::steady_clock::now();
            more = session.Step();
            // The check for a negative value keeps the first frame at which the fetch was no
            // longer pending; later frames leave it alone.
            if (out.fetchEndedAtFrame < 0 && engine::RemoteConfig::Current().DefaultInstance().Info().lastFetchStatus !=
                                                 engine::ConfigInfo::LastFetchStatus::Pending)
                out.fetchEndedAtFrame = session.Result().frames;
            out.longestFrameMs = std::max(
                out.longestFrameMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        out.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Parsing the JSON back lets the tests compare the result part by part, by key.
        out.result = nlohmann::json::parse(content::ToJson(session.Result()));
    }
    switch (engine::RemoteConfig::Current().DefaultInstance().Info().lastFetchStatus) {
        case engine::ConfigInfo::LastFetchStatus::Success: out.remoteStatus = "success"; break;
        case engine::ConfigInfo::LastFetchStatus::Failure: out.remoteStatus = "failure"; break;
        case engine::ConfigInfo::LastFetchStatus::Pending: out.remoteStatus = "pending"; break;
    }
    if (after) after(world, online);
    return out;
}

}  // namespace

TEST(OnlineGame, ALevelPlayedWhileTheConfigurationServerHangsRunsAsOneWithoutAServer) {
    // A machine without nginx fails this test; it is not skipped.
    ASSERT_TRUE(test::NginxServer::Installed()) << test::NginxServer::kMissing;
    test::NginxServer nginx;
    ASSERT_TRUE(nginx.Start()) << "nginx did not start: " << nginx.ErrorLog();

    test::TempDir offlineDir, hangingDir;
    Played offline = Play({}, offlineDir.path(), 40);
    content::ServiceSettings hanging;
    // Only the configuration address is set, so analytics is configured alike in both runs.
    // Separate data folders keep the second run from starting with the first one's saved progress.
    hanging.remoteConfigUrl = nginx.Url("/hang");
    Played withHang = Play(hanging, hangingDir.path(), 40);

    EXPECT_EQ(offline.remoteStatus, "failure") << "no server: the fetch fails at once";
    // The request hangs for 30 s and times out after 10 s of real time:
    // frames went on meanwhile, whether the level ended first or not.
    EXPECT_TRUE(withHang.fetchEndedAtFrame < 0 || withHang.fetchEndedAtFrame > 60)
        << "the hanging request ended at frame " << withHang.fetchEndedAtFrame;
    // Comparing part by part makes a failure name what diverged. The values must be equal, since a
    // waiting request may not change the course of the game.
    for (const char* part : {"frames", "scenes", "pages", "events", "cameras", "analytics", "presses"})
        EXPECT_EQ(withHang.result[part], offline.result[part]) << part;
    // Without this check two runs that both got stuck early would compare as equal and pass.
    bool won = false;
    for (const auto& e : withHang.result["events"]) won = won || e["name"] == "OnWinGame";
    EXPECT_TRUE(won) << "the autopilot wins the first level";
    std::printf("no server: %.2f s (longest frame %.1f ms); hanging server: %.2f s (longest frame %.1f ms)\n",
                offline.wallSeconds, offline.longestFrameMs, withHang.wallSeconds, withHang.longestFrameMs);
}

TEST(OnlineGame, TheEventsOfAPlayedLevelReachClickHouseOnceEach) {
    ASSERT_TRUE(test::ClickHouseServer::Installed()) << test::ClickHouseServer::kMissing;
    test::ClickHouseServer clickhouse;
    ASSERT_TRUE(clickhouse.Start()) << "clickhouse-server did not start: " << clickhouse.ErrorLog();
    ASSERT_TRUE(clickhouse.MakeSchema(std::filesystem::path(TR_SOURCE_DIR) / "tools/analytics-schema.sql"));

    test::TempDir dir;
    content::ServiceSettings services;
    services.analyticsUrl = clickhouse.Url();
    // Stays -1 if the callback stops early, because an ASSERT inside the lambda leaves only the
    // lambda. The comparison with 0 below then fails too.
    std::int64_t pendingAtEnd = -1;
    Played played = Play(services, dir.path(), 40, [&](engine::World&, content::OnlineServices& online) {
        ASSERT_NE(online.uploader(), nullptr);
        engine::AnalyticsOutbox& outbox = engine::AnalyticsOutbox::Current();
        online.uploader()->Wake();
        // Up to 3000 waits of 10 ms give the uploader about 30 s of real time. No frames run
        // meanwhile.
        for (int i = 0; i < 3000 && outbox.PendingCount() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pendingAtEnd = outbox.PendingCount();
    });
    std::size_t sent = played.result["analytics"].size();
    ASSERT_GE(sent, 3u) << "the level sends its loaded, progression and finish events";
    EXPECT_EQ(pendingAtEnd, 0);
    // Counting distinct ids shows that no event is missing, but a row stored twice would not
    // change this number. The list of names below has one line per row, so a repeat shows there.
    EXPECT_EQ(clickhouse.Query("SELECT uniqExact(event_id) FROM tumbleroll.events"), std::to_string(sent));
    std::string names = clickhouse.Query("SELECT name FROM tumbleroll.events ORDER BY sequence");
    // Names are joined with newlines and none at the end, the shape the query's answer is compared
    // in. Ordering by sequence makes the order of sending part of the check.
    std::string expected;
    for (const auto& e : played.result["analytics"]) expected += (expected.empty() ? "" : "\n") + e["name"].get<std::string>();
    EXPECT_EQ(names, expected);
}
