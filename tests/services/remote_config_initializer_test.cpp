// The remote services' bootstrap over the in-process client: the dependency
// check, the fetch outcomes, activation, the record's read-back, updates
// during the run and the tracking prompt hook.
#include <gtest/gtest.h>

#include "engine/services/services.h"
#include "services/remote_config_initializer.h"
#include "services/remote_configs_manager.h"
#include "support/probe.h"

using engine::FetchResult;

namespace {

// The client is found through the world, so the world is declared first. The cast to a reference
// throws if the current client is of another type. Tests set up the service before Start, because
// the start-up steps run in the frames after it.
struct Boot {
    engine::World world{test::TestOptions()};
    engine::LogCapture log;
    engine::InProcessRemoteConfig& service = dynamic_cast<engine::InProcessRemoteConfig&>(
        engine::RemoteConfig::Current().DefaultInstance());
    engine::SceneObject* object = nullptr;
    RemoteConfigsManager* record = nullptr;
    RemoteConfigInitializer* bootstrap = nullptr;
    engine::SceneObject* prompt = nullptr;

    // Makes the boot scene's object: the record, then the bootstrap.
    void Start(bool withPrompt = true) {
        world.Assemble([&] {
            object = &world.CreateObject("RemoteConfigInitializer");
            record = &object->AddComponent<RemoteConfigsManager>();
            bootstrap = &object->AddComponent<RemoteConfigInitializer>();
            if (withPrompt) {
                prompt = &world.CreateObject("ATTObject");
                // Starts hidden, so an active prompt later means that the bootstrap or its hook
                // has shown it.
                prompt->SetActive(false);
                bootstrap->ATTObject = prompt;
            }
        });
    }
    // The information and error lines, in order, without the analytics lines.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& l : log.lines())
            if (!l.text.starts_with("analytics")) out.push_back((l.error ? "E " : "I ") + l.text);
        return out;
    }
    // Looks at the whole log, including the analytics lines that Lines leaves out.
    bool AnyError() const {
        for (const auto& l : log.lines())
            if (l.error) return true;
        return false;
    }
};

}  // namespace

TEST(RemoteConfigInitializer, AFirstRunWithoutNetworkFillsTheRecordFromTheDefaults) {
    Boot b;
    b.Start();
    EXPECT_EQ(RemoteConfigInitializer::instance.get(), b.bootstrap);
    // The field starts as true and the registered default is false, so the later change to false
    // proves that the read-back ran although the fetch failed.
    EXPECT_TRUE(b.record->isdisplaying_moregamesbutton_enabled) << "the object's own value";
    b.world.RunFrames(4);
    EXPECT_EQ(b.bootstrap->dependencyStatus, engine::DependencyStatus::Available);
    EXPECT_EQ(b.bootstrap->app, &engine::RemoteConfig::Current());
    EXPECT_EQ(b.Lines(), (std::vector<std::string>{"I Enabling data collection.",
                                                   "I Fetch encountered an error."}));
    EXPECT_FALSE(b.AnyError()) << "a device without network is no fault";
    EXPECT_FALSE(b.record->isdisplaying_moregamesbutton_enabled) << "read back from the defaults";
    EXPECT_FALSE(b.bootstrap->isRemoteConfigInitialized);
    EXPECT_FALSE(b.bootstrap->isListeningToRealtimeConfigsUpdateSubscribed);
    EXPECT_TRUE(engine::EventAnalytics::Current().isCollectionEnabled());
    EXPECT_TRUE(b.prompt->activeSelf()) << "the prompt is shown at the end of the start-up";
    EXPECT_EQ(b.service.Info().lastFetchFailureReason, FetchResult::Failure::Error);
}

TEST(RemoteConfigInitializer, ASuccessfulFetchActivatesThenSetsTheFlagLogsAndFillsTheRecord) {
    Boot b;
    b.service.SetFetchedValues({{"money_on_start", "75"}, {"throwables_throw_rate", "0.5"}});
    b.Start();
    b.world.RunFrames(2);  // dependency check, then the fetch's completion
    EXPECT_FALSE(b.bootstrap->isRemoteConfigInitialized) << "not before the activation ends";
    // The fetched 75 is still waiting for activation, so the record shows its earlier 50.
    EXPECT_EQ(b.record->money_on_start, 50);
    b.world.Frame();  // the activation's completion
    EXPECT_TRUE(b.bootstrap->isRemoteConfigInitialized);
    EXPECT_EQ(b.record->money_on_start, 75);
    // 0.5 has an exact float form, so plain equality is enough.
    EXPECT_EQ(b.record->throwables_throw_rate, 0.5f);
    EXPECT_TRUE(b.bootstrap->isListeningToRealtimeConfigsUpdateSubscribed);
    auto lines = b.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "I Enabling data collection.");
    // The line after this one is compared with text built from the service's own fetch time, so
    // the test does not depend on the hour it runs.
    EXPECT_EQ(lines[1], "I Fetch completed successfully!");
    EXPECT_EQ(lines[2], "I Remote data loaded and ready (last fetch time " +
                            engine::FetchTimeText(b.service.Info().fetchTime) + ").");
    EXPECT_TRUE(lines[2].ends_with(" UTC)."));
}

TEST(RemoteConfigInitializer, ThrottledOrInvalidFetchesLeaveTheRecordUntouched) {
    // A failure of kind Error ends in a read-back of the defaults; these two kinds must skip it.
    for (auto reason : {FetchResult::Failure::Throttled, FetchResult::Failure::Invalid}) {
        Boot b;
        // Values are on offer, so the failure comes from FailNextFetch and not from an empty
        // service.
        b.service.SetFetchedValues({{"money_on_start", "75"}});
        b.service.FailNextFetch(reason);
        b.Start();
        b.world.RunFrames(4);
        EXPECT_TRUE(b.record->isdisplaying_moregamesbutton_enabled) << "not read back";
        EXPECT_EQ(b.record->money_on_start, 50);
        EXPECT_FALSE(b.bootstrap->isRemoteConfigInitialized);
        EXPECT_TRUE(b.log.Contains("Fetch encountered an error."));
        // The static instance was set by this pass's bootstrap; it is cleared before the next pass
        // builds its own.
        RemoteConfigInitializer::instance.Reset();
    }
}

TEST(RemoteConfigInitializer, UnavailableDependenciesLogOneErrorAndDoNothingMore) {
    Boot b;
    b.service.SetDependencyStatus(engine::DependencyStatus::UnavailableMissing);
    b.service.SetFetchedValues({{"money_on_start", "75"}});
    b.Start();
    b.world.RunFrames(4);
    EXPECT_EQ(b.Lines(), (std::vector<std::string>{
                             "E Could not resolve all remote service dependencies: UnavailableMissing"}));
    // The bootstrap sets app once the dependencies are available, so here it stays null.
    EXPECT_EQ(b.bootstrap->app, nullptr);
    EXPECT_FALSE(engine::EventAnalytics::Current().isCollectionEnabled());
    // Static means that the key has neither a fetched value nor a registered default, so the
    // start-up stopped before registering them.
    EXPECT_EQ(b.service.GetValue("money_on_start").source(), engine::RemoteValue::Source::Static)
        << "no defaults registered, nothing fetched";
    EXPECT_FALSE(b.prompt->activeSelf());
    // The hook does not rely on the dependency check: it shows the prompt even after the start-up
    // has given up.
    b.bootstrap->EnableATTPopUp();  // the boot screen may still call it
    EXPECT_TRUE(b.prompt->activeSelf());
}

TEST(RemoteConfigInitializer, AnUpdateLogsItsKeysAndActivatesButLeavesTheRecord) {
    Boot b;
    b.service.SetFetchedValues({{"money_on_start", "75"}});
    b.Start();
    b.world.RunFrames(3);
    ASSERT_TRUE(b.bootstrap->isRemoteConfigInitialized);
    // Later counts are relative to this one, so the start-up lines need not be listed again.
    std::size_t before = b.Lines().size();

    b.service.PushFailedConfigUpdate();
    b.world.Frame();
    EXPECT_EQ(b.Lines().size(), before) << "an update with an error is ignored";

    // The keys are pushed in the opposite order to the one logged, which is alphabetical. Two
    // lines follow, one for the update and one for its activation.
    b.service.PushConfigUpdate({{"money_on_start", "90"}, {"is_coin_collection_enabled", "true"}});
    b.world.RunFrames(2);
    auto lines = b.Lines();
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_EQ(lines[before],
              "I Auto-fetch has received a new config. Updated keys: is_coin_collection_enabled, "
              "money_on_start");
    EXPECT_TRUE(lines[before + 1].starts_with("I Remote data loaded and ready (last fetch time "));
    EXPECT_EQ(b.service.GetValue("money_on_start").LongValue(), 90) << "activated";
    // The service and the record part here: the service already answers 90, while the record keeps
    // the 75 it copied during the start-up. Code that reads the record sees no change during the
    // run.
    EXPECT_EQ(b.record->money_on_start, 75) << "the record is read again only in a later run";
    EXPECT_FALSE(b.record->is_coin_collection_enabled);

    // Destroyed: no longer listening.
    b.world.Destroy(*b.object);
    b.world.Frame();
    // Had the listener survived its object, this push would add log lines; the count must stay at
    // the two from the earlier update.
    b.service.PushConfigUpdate({{"money_on_start", "95"}});
    b.world.RunFrames(2);
    EXPECT_EQ(b.Lines().size(), before + 2);
}

TEST(RemoteConfigInitializer, TheTrackingPromptHookWithoutAPromptDoesNothing) {
    Boot b;
    b.Start(/*withPrompt=*/false);
    b.world.RunFrames(4);
    // With ATTObject left null the call must return without touching anything, and the bootstrap's
    // own object stays active.
    b.bootstrap->EnableATTPopUp();
    EXPECT_FALSE(b.bootstrap->ATTObject);
    EXPECT_EQ(b.object->activeSelf(), true);
}
