// services.toml: the online services' settings, with a clear error for a
// file the game cannot use.
#include <gtest/gtest.h>

#include <fstream>

#include "content/online_services.h"
#include "engine/services/services.h"
#include "support/temp_dir.h"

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
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        std::ofstream(dir.path() / "services.toml") << c.text;
        content::ServiceSettings s;
        std::string error;
        bool ok = content::ReadServiceSettings(dir.path() / "services.toml", s, error);
        EXPECT_EQ(ok, c.error.empty()) << c.text << error;
        if (c.error.empty()) {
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
    EXPECT_TRUE(content::ReadServiceSettings("/nonexistent/services.toml", untouched, error));
    EXPECT_TRUE(untouched.remoteConfigUrl.empty());
}

TEST(OutboxListing, ShowsThePendingEventsAndTheCounts) {
    test::TempDir dir;
    {
        engine::WorldOptions o;
        o.dataDir = dir.path();
        engine::World w(o);
        engine::DesignAnalytics::Current().NewDesignEvent("Level_Loaded:4");
        engine::EventAnalytics::Current().SetAnalyticsCollectionEnabled(true);
        engine::EventAnalytics::Current().LogEvent("Level Progression", "Level Start", 4);
    }
    std::string listing = content::DescribeOutbox(dir.path());
    for (const char* part : {"analytics.db", "pending: 2", "Level_Loaded:4", "Level Start=4", "delivered: 0",
                             "dropped (outbox full): 0", "set aside: 0"})
        EXPECT_NE(listing.find(part), std::string::npos) << part << " in\n" << listing;
}
