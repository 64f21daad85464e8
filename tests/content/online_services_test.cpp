// services.toml: the online services' settings, with a clear error for a
// file the game cannot use; `tumbleroll events`, the outbox listing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <tuple>

#include "content/online_services.h"
#include "engine/services/services.h"
#include "support/temp_dir.h"

// The settings file and the outbox listing are checked at two levels: by calling the content
// functions directly, and by running the built executable and looking at its exit status and
// output. Settings cases write a services.toml into a fresh folder and read it; listing cases
// first leave undelivered events in a data folder, then list them. Whatever filled a folder has to
// be finished before the listing reads it.
TEST(ServiceSettings, AGoodFileSetsBothServicesAndABadOneSaysWhere) {
    struct Case {
        std::string text;
        std::string error;  // a part of the error, empty for a good file
    };
    const Case cases[] = {
        {"[remote_config]\nurl = \"https://c.example/config.json\"\npoll_seconds = 30\n"
         "[analytics]\nurl = \"http://127.0.0.1:8123/\"\ntable = \"t.e\"\nuser = \"u\"\npassword = \"p\"\n",
         ""},
        {"[remote_config]\nurll = \"x\"\n", "remote_config.urll: no such setting"},
        {"[analytics]\nurl = 5\n", "analytics.url: must be text"},
        {"[remote_config]\npoll_seconds = 0\n", "poll_seconds: must be a whole number"},
        {"url = \"x\"\n", "'url' is not a [section]"},
        {"[remote_config\n", "services.toml:1"},
        {"[analytics]\nurl = \"\xff\"\n", "services.toml:2"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        // The temporary stream is destroyed at the end of this statement, so the text is written
        // out before the file is read.
        std::ofstream(dir.path() / "services.toml") << c.text;
        content::ServiceSettings s;
        std::string error;
        bool ok = content::ReadServiceSettings(dir.path() / "services.toml", s, error);
        EXPECT_EQ(ok, c.error.empty()) << c.text << error;
        if (c.error.empty()) {
            // These values belong to the one good case above; a second good file would need the
            // same ones or its own checks.
            EXPECT_EQ(s.remoteConfigUrl, "https://c.example/config.json");
            EXPECT_EQ(s.pollSeconds, 30);
            EXPECT_EQ(s.analyticsUrl, "http://127.0.0.1:8123/");
            EXPECT_EQ(s.analyticsTable, "t.e");
            EXPECT_EQ(s.analyticsPassword, "p");
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    content::ServiceSettings untouched;
    std::string error;
    // A file that does not exist is no error: the call succeeds and the address stays empty.
    EXPECT_TRUE(content::ReadServiceSettings("/nonexistent/services.toml", untouched, error));
    EXPECT_TRUE(untouched.remoteConfigUrl.empty());
    test::TempDir dir;
    // A folder by that name does exist but cannot be read as a file, which separates an unreadable
    // file from an absent one.
    std::filesystem::create_directory(dir.path() / "services.toml");
    EXPECT_FALSE(content::ReadServiceSettings(dir.path() / "services.toml", untouched, error));
    EXPECT_NE(error.find("services.toml: "), std::string::npos) << error;
}

TEST(OutboxListing, ShowsThePendingEventsAndTheCounts) {
    test::TempDir dir;
    {
        // The world lives in an inner block so that it is gone before the listing opens the same
        // folder.
        engine::WorldOptions o;
        o.dataDir = dir.path();
        engine::World w(o);
        // One event goes through each of the two analytics interfaces, and the listing is expected
        // to count both: pending is 2.
        engine::DesignAnalytics::Current().NewDesignEvent("Level_Loaded:4");
        engine::EventAnalytics::Current().SetAnalyticsCollectionEnabled(true);
        engine::EventAnalytics::Current().LogEvent("Level Progression", "Level Start", 4);
    }
    std::string listing = content::DescribeOutbox(dir.path());
    for (const char* part : {"analytics.db", "pending: 2", "Level_Loaded:4", "Level Start=4", "delivered: 0",
                             "dropped (outbox full): 0", "set aside: 0"})
        EXPECT_NE(listing.find(part), std::string::npos) << part << " in\n" << listing;
}

namespace {

// Runs the game's executable through the shell; its exit status and output.
std::pair<int, std::string> Tumbleroll(const std::string& args) {
    std::string out;
    // Standard error is merged into the output, so the tests find messages whichever stream they
    // went to.
    FILE* pipe = ::popen((TR_TUMBLEROLL " " + args + " 2>&1").c_str(), "r");
    // An exit status is never negative, so -1 can only mean that the pipe did not open.
    if (!pipe) return {-1, out};
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // The output has been read to its end by now, so the child is not cut off while writing;
    // pclose then waits for it to exit.
    int status = ::pclose(pipe);
    // A death by signal is reported the way shells do it: signal 11 gives 128 + 11 = 139.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out};
}

}  // namespace

TEST(ServiceSettings, TheGameRefusesABadFileAndRemoteSettingsMixedWithAServer) {
    test::TempDir dir;
    std::ofstream(dir.path() / "services.toml") << "[remote_config]\nurll = \"x\"\n";
    // The time limit ends the run soon even if the bad file were accepted, so a failure shows as a
    // wrong status and not as a hang.
    auto [status, output] = Tumbleroll("--headless --max-seconds 1 --data-dir " + dir.path().string());
    EXPECT_EQ(status, 2) << output;
    EXPECT_NE(output.find("remote_config.urll: no such setting"), std::string::npos) << output;

    test::TempDir other;
    std::tie(status, output) = Tumbleroll("--headless --max-seconds 1 --remote money_on_start=5 --remote-config-url "
                                          "http://127.0.0.1:9/config.json --data-dir " + other.path().string());
    EXPECT_EQ(status, 2) << output;
    EXPECT_NE(output.find("--remote"), std::string::npos) << output;
}

TEST(OutboxListing, TumblerollEventsListsWhatAHeadlessRunLeftWithoutAServer) {
    test::TempDir dir;
    auto [status, output] = Tumbleroll("--headless --autopilot --max-seconds 3 --json --data-dir " + dir.path().string());
    ASSERT_EQ(status, 0) << output;
    std::tie(status, output) = Tumbleroll("events --data-dir " + dir.path().string());
    EXPECT_EQ(status, 0) << output;
    // The exact count is left open, since it depends on what the ride sent; it only must not be
    // zero.
    EXPECT_EQ(output.find("pending: 0\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Level_Loaded:1"), std::string::npos) << output;
}
