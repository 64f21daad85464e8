// The world's remote configuration: defaults, fetched and activated values,
// and completions that always arrive on the main thread at the next frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "engine/services/services.h"
#include "support/probe.h"

using engine::FetchResult;
using engine::InProcessRemoteConfig;
using engine::RemoteConfig;
using engine::RemoteValue;
using engine::World;

namespace {

InProcessRemoteConfig& InProcess() {
    return dynamic_cast<InProcessRemoteConfig&>(RemoteConfig::Current().DefaultInstance());
}

// Runs op, checks that its completion has not run, then runs one frame and
// checks that it has.
template <class Op>
void ExpectDoneAtNextFrame(World& w, Op op) {
    bool done = false;
    op(done);
    EXPECT_FALSE(done) << "a completion ran inside the call";
    w.Frame();
    EXPECT_TRUE(done) << "a completion did not run at the start of the next frame";
}

}  // namespace

TEST(RemoteConfig, DefaultsOfEveryTypeReadBackAndUnknownKeysReadEmpty) {
    World w(test::TestOptions());
    auto& config = RemoteConfig::Current().DefaultInstance();
    const std::int64_t big = (std::int64_t{1} << 40) + 7;  // needs more than 32 bits
    ExpectDoneAtNextFrame(w, [&](bool& done) {
        config.SetDefaultsAsync({{"ads", true},
                                 {"lives", std::int32_t{3}},
                                 {"seed", big},
                                 {"boost", 1.25f},
                                 {"gravity", 9.81},
                                 {"banner", std::string("Welcome")},
                                 {"lives", std::int32_t{5}}},  // given twice: the later one counts
                                [&] { done = true; });
    });
    EXPECT_TRUE(config.GetValue("ads").BooleanValue());
    EXPECT_EQ(config.GetValue("lives").LongValue(), 5);
    EXPECT_EQ(config.GetValue("seed").LongValue(), big);
    EXPECT_EQ(config.GetValue("seed").StringValue(), "1099511627783");
    EXPECT_EQ(static_cast<float>(config.GetValue("boost").DoubleValue()), 1.25f);
    EXPECT_EQ(config.GetValue("gravity").DoubleValue(), 9.81);
    EXPECT_EQ(config.GetValue("banner").StringValue(), "Welcome");
    EXPECT_EQ(config.GetValue("banner").source(), RemoteValue::Source::Default);

    RemoteValue unknown = config.GetValue("no such key");
    EXPECT_EQ(unknown.source(), RemoteValue::Source::Static);
    EXPECT_FALSE(unknown.BooleanValue());
    EXPECT_EQ(unknown.LongValue(), 0);
    EXPECT_EQ(unknown.DoubleValue(), 0.0);
    EXPECT_EQ(unknown.StringValue(), "");

    // New defaults replace the old set.
    config.SetDefaultsAsync({{"lives", std::int32_t{1}}}, nullptr);
    EXPECT_EQ(config.GetValue("lives").LongValue(), 1);
    EXPECT_EQ(config.GetValue("ads").source(), RemoteValue::Source::Static);
}

TEST(RemoteConfig, AFetchedValueIsUsedOnlyOnceActivatedAndThenBeatsTheDefault) {
    World w(test::TestOptions());
    auto& config = RemoteConfig::Current().DefaultInstance();
    config.SetDefaultsAsync({{"speed", 1.0}, {"title", std::string("Tumbleroll")}}, nullptr);
    InProcess().SetFetchedValues({{"speed", "2.5"}, {"fresh", "on"}});

    std::optional<FetchResult> fetched;
    ExpectDoneAtNextFrame(w, [&](bool& done) {
        config.FetchAsync([&](FetchResult r) {
            fetched = r;
            done = true;
        });
    });
    ASSERT_TRUE(fetched);
    EXPECT_TRUE(fetched->success);
    EXPECT_EQ(fetched->reason, FetchResult::Failure::None);
    EXPECT_EQ(config.GetValue("speed").DoubleValue(), 1.0) << "fetched but not activated yet";
    EXPECT_EQ(config.GetValue("fresh").source(), RemoteValue::Source::Static);

    std::optional<bool> activated;
    ExpectDoneAtNextFrame(w, [&](bool& done) {
        config.ActivateAsync([&](bool a) {
            activated = a;
            done = true;
        });
    });
    EXPECT_EQ(activated, true);
    EXPECT_EQ(config.GetValue("speed").DoubleValue(), 2.5);
    EXPECT_EQ(config.GetValue("speed").source(), RemoteValue::Source::Remote);
    EXPECT_TRUE(config.GetValue("fresh").BooleanValue());
    EXPECT_EQ(config.GetValue("title").StringValue(),
              "Tumbleroll");  // not fetched: still the default
    EXPECT_EQ(config.GetValue("title").source(), RemoteValue::Source::Default);

    // Nothing new fetched, then the same values fetched again: no change.
    config.ActivateAsync([&](bool a) { activated = a; });
    w.Frame();
    EXPECT_EQ(activated, false);
    config.FetchAsync(nullptr);
    config.ActivateAsync([&](bool a) { activated = a; });  // queued behind the fetch
    w.Frame();
    EXPECT_EQ(activated, false);
    EXPECT_EQ(config.GetValue("speed").DoubleValue(), 2.5);
}

TEST(RemoteConfig, AFailedFetchReportsItsReasonAndKeepsTheActiveValues) {
    World w(test::TestOptions());
    auto& config = RemoteConfig::Current().DefaultInstance();
    InProcess().SetFetchedValues({{"speed", "2"}});
    config.FetchAsync(nullptr);
    config.ActivateAsync(nullptr);
    w.Frame();

    InProcess().SetFetchedValues({{"speed", "3"}});
    InProcess().FailNextFetch(FetchResult::Failure::Throttled);
    std::optional<FetchResult> fetched;
    std::optional<bool> activated;
    config.FetchAsync([&](FetchResult r) { fetched = r; });
    config.ActivateAsync([&](bool a) { activated = a; });
    w.Frame();
    ASSERT_TRUE(fetched);
    EXPECT_FALSE(fetched->success);
    EXPECT_EQ(fetched->reason, FetchResult::Failure::Throttled);
    EXPECT_EQ(activated, false);
    EXPECT_EQ(config.GetValue("speed").LongValue(), 2);

    config.FetchAsync([&](FetchResult r) { fetched = r; });  // only the next fetch failed
    config.ActivateAsync(nullptr);
    w.Frame();
    EXPECT_TRUE(fetched->success);
    EXPECT_EQ(config.GetValue("speed").LongValue(), 3);
}

// A completion still queued when its client is replaced runs safely.
TEST(RemoteConfig, ReplacingTheClientKeepsQueuedCompletionsSafe) {
    World w(test::TestOptions());
    RemoteConfig& remote = RemoteConfig::Current();
    InProcess().SetFetchedValues({{"speed", "4"}});
    std::optional<FetchResult> fetched;
    remote.DefaultInstance().FetchAsync([&](FetchResult r) { fetched = r; });

    auto replacement = std::make_unique<InProcessRemoteConfig>(w.mainThread());
    InProcessRemoteConfig* second = replacement.get();
    remote.SetClient(std::move(replacement));
    EXPECT_EQ(&remote.DefaultInstance(), second);
    w.Frame();
    ASSERT_TRUE(fetched);
    EXPECT_TRUE(fetched->success);
    EXPECT_EQ(remote.DefaultInstance().GetValue("speed").source(), RemoteValue::Source::Static);

    remote.SetClient(nullptr);  // back to a fresh in-process client
    EXPECT_NE(dynamic_cast<InProcessRemoteConfig*>(&remote.DefaultInstance()), nullptr);
}

// With no server behind it, a fetch fails as on a device without network,
// and the information record tells the outcome of the last fetch.
TEST(RemoteConfig, WithoutAServerFetchesFailWithTheReasonErrorAndTheRecordSaysSo) {
    World w(test::TestOptions());
    auto& config = RemoteConfig::Current().DefaultInstance();
    EXPECT_EQ(config.Info().lastFetchStatus, engine::ConfigInfo::LastFetchStatus::Pending);
    std::optional<FetchResult> fetched;
    config.FetchAsync([&](FetchResult r) { fetched = r; });
    w.Frame();
    ASSERT_TRUE(fetched);
    EXPECT_FALSE(fetched->success);
    EXPECT_EQ(fetched->reason, FetchResult::Failure::Error);
    EXPECT_EQ(config.Info().lastFetchStatus, engine::ConfigInfo::LastFetchStatus::Failure);
    EXPECT_EQ(config.Info().lastFetchFailureReason, FetchResult::Failure::Error);

    InProcess().SetFetchedValues({{"speed", "2"}});
    config.FetchAsync([&](FetchResult r) { fetched = r; });
    w.Frame();
    EXPECT_TRUE(fetched->success);
    EXPECT_EQ(config.Info().lastFetchStatus, engine::ConfigInfo::LastFetchStatus::Success);
    EXPECT_EQ(config.Info().lastFetchFailureReason, FetchResult::Failure::None);
    EXPECT_GT(config.Info().fetchTime.time_since_epoch().count(), 0);
}
