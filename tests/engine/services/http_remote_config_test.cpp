// The remote configuration over HTTP against a real nginx on loopback: the
// outcomes and their reasons, the ETag, Retry-After, a hanging server that
// never holds up a frame, the activated values kept across runs, updates
// found by polling, and the bootstrap's whole lifecycle.
#include <gtest/gtest.h>

#include <optional>

#include "engine/services/http_remote_config.h"
#include "engine/services/services.h"
#include "services/remote_config_initializer.h"
#include "services/remote_configs_manager.h"
#include "support/local_servers.h"
#include "support/probe.h"

using engine::FetchResult;
using engine::HttpRemoteConfig;
using engine::HttpRemoteConfigOptions;

namespace {

constexpr const char* kDocument = R"({"version": 3, "parameters": {"money_on_start": 75, "auto_load_next_level": false,
  "throwables_throw_rate": 0.5, "androidPackageNameString0": "com.example.one"}})";

class HttpRemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::NginxServer::Installed()) << test::NginxServer::kMissing;
        ASSERT_TRUE(nginx.Start()) << "nginx did not start: " << nginx.ErrorLog();
        nginx.Put("config.json", kDocument);
        nginx.Put("garbage.json", "<html>not json</html>");
        nginx.Put("wrongtypes.json", R"({"version": 1, "parameters": {"money_on_start": [1, 2]}})");
        nginx.Put("noparameters.json", R"({"version": 1, "values": {}})");
        nginx.Put("big.json", std::string(10 << 20, ' ') + kDocument);
    }
    std::unique_ptr<HttpRemoteConfig> Client(engine::World& w, std::string url) {
        HttpRemoteConfigOptions o;
        o.url = std::move(url);
        o.dataDir = dir.path();
        o.requestTimeout = std::chrono::milliseconds(1500);
        o.pollInterval = std::chrono::milliseconds(100);
        return std::make_unique<HttpRemoteConfig>(w.mainThread(), o);
    }
    // Runs frames (each a little real time apart) until done is set; the
    // frames run meanwhile are counted.
    static int RunUntil(engine::World& w, const bool& done, int maxFrames = 2000) {
        int frames = 0;
        while (!done && frames < maxFrames) {
            w.Frame();
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return frames;
    }
    static FetchResult Fetch(engine::World& w, engine::RemoteConfigClient& c) {
        std::optional<FetchResult> r;
        bool done = false;
        c.FetchAsync([&](FetchResult f) {
            r = f;
            done = true;
        });
        RunUntil(w, done);
        EXPECT_TRUE(done) << "the fetch never ended";
        return r.value_or(FetchResult{});
    }
    static void Activate(engine::World& w, engine::RemoteConfigClient& c) {
        bool done = false;
        c.ActivateAsync([&](bool) { done = true; });
        RunUntil(w, done);
    }

    test::NginxServer nginx;
    test::TempDir dir;
};

}  // namespace

TEST_F(HttpRemoteConfigTest, AGoodDocumentIsFetchedActivatedAndAskedAgainWithItsETag) {
    engine::World w(test::TestOptionsIn(dir.path()));
    auto client = Client(w, nginx.Url("/config.json"));
    FetchResult r = Fetch(w, *client);
    EXPECT_TRUE(r.success);
    EXPECT_EQ(client->GetValue("money_on_start").source(), engine::RemoteValue::Source::Static) << "not yet active";
    Activate(w, *client);
    EXPECT_EQ(client->GetValue("money_on_start").LongValue(), 75);
    EXPECT_FALSE(client->GetValue("auto_load_next_level").BooleanValue());
    EXPECT_EQ(client->GetValue("throwables_throw_rate").DoubleValue(), 0.5);
    EXPECT_EQ(client->GetValue("androidPackageNameString0").StringValue(), "com.example.one");
    EXPECT_EQ(client->Info().lastFetchStatus, engine::ConfigInfo::LastFetchStatus::Success);

    EXPECT_TRUE(Fetch(w, *client).success);
    EXPECT_NE(nginx.AccessLog().find("\" 304 "), std::string::npos) << "the unchanged document cost a 304";
    EXPECT_EQ(client->GetValue("money_on_start").LongValue(), 75);
}

TEST_F(HttpRemoteConfigTest, EveryFaultHasItsReasonAndKeepsTheActiveValues) {
    struct Case {
        std::string path;
        FetchResult::Failure reason;
    };
    const Case cases[] = {
        {"/error", FetchResult::Failure::Error},          {"/drop", FetchResult::Failure::Error},
        {"/missing.json", FetchResult::Failure::Error},   {"/throttle", FetchResult::Failure::Throttled},
        {"/garbage.json", FetchResult::Failure::Invalid}, {"/wrongtypes.json", FetchResult::Failure::Invalid},
        {"/noparameters.json", FetchResult::Failure::Invalid}, {"/big.json", FetchResult::Failure::Invalid},
        {"/hang", FetchResult::Failure::Error},
    };
    for (const Case& c : cases) {
        test::TempDir own;
        engine::WorldOptions o = test::TestOptions();
        o.dataDir = own.path();
        engine::World w(o);
        engine::LogCapture log;
        HttpRemoteConfigOptions options;
        options.dataDir = own.path();
        options.requestTimeout = std::chrono::milliseconds(1500);
        options.url = nginx.Url("/config.json");
        {
            HttpRemoteConfig good(w.mainThread(), options);
            ASSERT_TRUE(Fetch(w, good).success);
            Activate(w, good);
        }
        options.url = nginx.Url(c.path);
        HttpRemoteConfig client(w.mainThread(), options);
        ASSERT_EQ(client.GetValue("money_on_start").LongValue(), 75) << "the earlier activation, from the file";
        std::optional<FetchResult> r;
        bool done = false;
        client.FetchAsync([&](FetchResult f) {
            r = f;
            done = true;
        });
        int frames = RunUntil(w, done);
        ASSERT_TRUE(r) << c.path;
        EXPECT_FALSE(r->success) << c.path;
        EXPECT_EQ(r->reason, c.reason) << c.path;
        EXPECT_EQ(client.Info().lastFetchStatus, engine::ConfigInfo::LastFetchStatus::Failure);
        EXPECT_EQ(client.Info().lastFetchFailureReason, c.reason) << c.path;
        Activate(w, client);
        EXPECT_EQ(client.GetValue("money_on_start").LongValue(), 75) << c.path << ": the active values stay";
        if (c.path == "/hang") {
            EXPECT_GT(frames, 50) << "frames went on while the server hung";
        }
        for (const auto& line : log.lines()) {
            EXPECT_FALSE(line.error) << c.path << ": " << line.text;
        }
    }
}

TEST_F(HttpRemoteConfigTest, AfterA429NoRequestGoesOutBeforeItsRetryAfter) {
    engine::World w(test::TestOptionsIn(dir.path()));
    auto client = Client(w, nginx.Url("/throttle"));
    EXPECT_EQ(Fetch(w, *client).reason, FetchResult::Failure::Throttled);
    int asked = nginx.requests();
    EXPECT_EQ(Fetch(w, *client).reason, FetchResult::Failure::Throttled);
    EXPECT_EQ(nginx.requests(), asked) << "the second fetch waited for Retry-After (7 s)";
}

TEST_F(HttpRemoteConfigTest, AServerThatIsDownIsAnError) {
    engine::World w(test::TestOptionsIn(dir.path()));
    std::string url = nginx.Url("/config.json");
    nginx.Stop();
    auto client = Client(w, url);
    EXPECT_EQ(Fetch(w, *client).reason, FetchResult::Failure::Error);
}

TEST_F(HttpRemoteConfigTest, WithoutAUrlTheClientIsOfflineAndSaysNothingWrong) {
    engine::World w(test::TestOptionsIn(dir.path()));
    engine::LogCapture log;
    auto client = Client(w, "");
    std::optional<engine::DependencyStatus> status;
    client->CheckDependenciesAsync([&](engine::DependencyStatus s) { status = s; });
    w.Frame();
    EXPECT_EQ(status, engine::DependencyStatus::Available);
    EXPECT_EQ(Fetch(w, *client).reason, FetchResult::Failure::Error);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(HttpRemoteConfigTest, ALaterRunStartsWithTheLastActivation) {
    {
        engine::World w(test::TestOptionsIn(dir.path()));
        auto client = Client(w, nginx.Url("/config.json"));
        ASSERT_TRUE(Fetch(w, *client).success);
        Activate(w, *client);
    }
    engine::World w(test::TestOptionsIn(dir.path()));
    auto offline = Client(w, "");
    EXPECT_EQ(offline->GetValue("money_on_start").LongValue(), 75);
    EXPECT_EQ(offline->GetValue("money_on_start").source(), engine::RemoteValue::Source::Remote);
}

TEST_F(HttpRemoteConfigTest, PollingFindsAChangedDocumentAndTellsTheChangedKeys) {
    engine::World w(test::TestOptionsIn(dir.path()));
    auto client = Client(w, nginx.Url("/config.json"));
    ASSERT_TRUE(Fetch(w, *client).success);
    Activate(w, *client);
    std::optional<engine::ConfigUpdate> update;
    bool got = false;
    client->AddConfigUpdateListener([&](const engine::ConfigUpdate& u) {
        if (u.error) return;
        update = u;
        got = true;
    });
    nginx.Put("config.json", R"({"version": 4, "parameters": {"money_on_start": 90, "auto_load_next_level": false,
      "throwables_throw_rate": 0.5, "androidPackageNameString0": "com.example.one", "is_coin_collection_enabled": true}})");
    RunUntil(w, got);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->updatedKeys, (std::vector<std::string>{"is_coin_collection_enabled", "money_on_start"}));
    EXPECT_EQ(client->GetValue("money_on_start").LongValue(), 75) << "pending until activated";
    Activate(w, *client);
    EXPECT_EQ(client->GetValue("money_on_start").LongValue(), 90);
}

TEST_F(HttpRemoteConfigTest, TheBootstrapRunsItsWholeLifecycleOverHttp) {
    engine::World w(test::TestOptionsIn(dir.path()));
    engine::LogCapture log;
    engine::RemoteConfig::Current().SetClient(Client(w, nginx.Url("/config.json")));
    RemoteConfigsManager* record = nullptr;
    RemoteConfigInitializer* bootstrap = nullptr;
    w.Assemble([&] {
        auto& o = w.CreateObject("RemoteConfigInitializer");
        record = &o.AddComponent<RemoteConfigsManager>();
        bootstrap = &o.AddComponent<RemoteConfigInitializer>();
    });
    RunUntil(w, bootstrap->isRemoteConfigInitialized);
    ASSERT_TRUE(bootstrap->isRemoteConfigInitialized);
    EXPECT_EQ(record->money_on_start, 75);
    EXPECT_FALSE(record->auto_load_next_level);
    EXPECT_TRUE(log.Contains("Enabling data collection."));
    EXPECT_TRUE(log.Contains("Fetch completed successfully!"));
    EXPECT_TRUE(log.Contains("Remote data loaded and ready (last fetch time "));

    nginx.Put("config.json", R"({"version": 5, "parameters": {"money_on_start": 80, "is_coin_collection_enabled": true}})");
    bool updated = false;
    for (int i = 0; i < 2000 && !updated; ++i) {
        w.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        updated = log.Contains("Auto-fetch has received a new config. Updated keys: ");
    }
    EXPECT_TRUE(updated);
    EXPECT_EQ(record->money_on_start, 75) << "the record is read again only in a later run";
    w.Destroy(*bootstrap);
    w.Frame();
    engine::RemoteConfig::Current().SetClient(nullptr);
}

TEST_F(HttpRemoteConfigTest, TheBootstrapTakesEachOutcomeOfTheRealServerAsItsAlgorithmSays) {
    // Each case starts from an earlier run that activated money_on_start = 75.
    struct Case {
        std::string url;
        std::string fetchLine;
        bool initialised;
        int money;  // the record's afterwards: 50 untouched, 75 the earlier activation
    };
    nginx.Put("config2.json", R"({"version": 9, "parameters": {"money_on_start": 80}})");
    const Case cases[] = {
        {nginx.Url("/config2.json"), "Fetch completed successfully!", true, 80},
        {"http://127.0.0.1:9/config.json", "Fetch encountered an error.", false, 75},  // nothing listens
        {nginx.Url("/error"), "Fetch encountered an error.", false, 75},
        {nginx.Url("/throttle"), "Fetch encountered an error.", false, 50},
        {nginx.Url("/garbage.json"), "Fetch encountered an error.", false, 50},
    };
    for (const Case& c : cases) {
        test::TempDir own;
        engine::WorldOptions o = test::TestOptions();
        o.dataDir = own.path();
        engine::World w(o);
        HttpRemoteConfigOptions options;
        options.dataDir = own.path();
        options.url = nginx.Url("/config.json");
        {
            HttpRemoteConfig earlier(w.mainThread(), options);
            ASSERT_TRUE(Fetch(w, earlier).success);
            Activate(w, earlier);
        }
        options.url = c.url;
        engine::RemoteConfig::Current().SetClient(std::make_unique<HttpRemoteConfig>(w.mainThread(), options));
        engine::LogCapture log;
        RemoteConfigsManager* record = nullptr;
        RemoteConfigInitializer* bootstrap = nullptr;
        engine::SceneObject* prompt = nullptr;
        w.Assemble([&] {
            auto& object = w.CreateObject("RemoteConfigInitializer");
            record = &object.AddComponent<RemoteConfigsManager>();
            bootstrap = &object.AddComponent<RemoteConfigInitializer>();
            prompt = &w.CreateObject("ATTObject");
            prompt->SetActive(false);
            bootstrap->ATTObject = prompt;
        });
        bool fetched = false;
        for (int i = 0; i < 2000 && !fetched; ++i) {
            w.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            fetched = log.Contains("Fetch ");
        }
        for (int i = 0; i < 3; ++i) w.Frame();  // the activation's continuation
        ASSERT_TRUE(fetched) << c.url;
        EXPECT_EQ(bootstrap->isRemoteConfigInitialized, c.initialised) << c.url;
        EXPECT_EQ(record->money_on_start, c.money) << c.url;
        EXPECT_TRUE(prompt->activeSelf()) << c.url << ": the prompt shows whatever the fetch came to";
        std::vector<std::string> lines;
        for (const auto& l : log.lines()) {
            EXPECT_FALSE(l.error) << c.url << ": " << l.text;
            if (!l.text.starts_with("analytics") && !l.text.starts_with("remote config:")) lines.push_back(l.text);
        }
        ASSERT_GE(lines.size(), 2u) << c.url;
        EXPECT_EQ(lines[0], "Enabling data collection.") << c.url;
        EXPECT_EQ(lines[1], c.fetchLine) << c.url;
        if (c.initialised) {
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_TRUE(lines[2].starts_with("Remote data loaded and ready (last fetch time ")) << lines[2];
        } else {
            EXPECT_EQ(lines.size(), 2u) << c.url;
        }
        w.Destroy(*bootstrap);
        w.Frame();
        engine::RemoteConfig::Current().SetClient(nullptr);
    }
}

TEST(HttpRemoteConfigUrl, ThePrintableUrlHasNoQueryOrUser) {
    EXPECT_EQ(HttpRemoteConfig::Printable("https://me:secret@config.example:8443/game/config.json?key=abc"),
              "https://config.example:8443/game/config.json");
    EXPECT_EQ(HttpRemoteConfig::Printable("not a url"), "(bad URL)");
}
