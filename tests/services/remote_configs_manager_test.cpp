// The remote settings record: the defaults it registers and the read-back.
#include <gtest/gtest.h>

#include <limits>

#include "engine/services/services.h"
#include "services/remote_configs_manager.h"
#include "support/probe.h"

using engine::World;

namespace {

// Records what the record hands to the service.
class RecordingClient : public engine::RemoteConfigClient {
public:
    // The map belongs to the caller and has to outlive the calls that write to it, because the
    // client keeps just the pointer.
    explicit RecordingClient(engine::DefaultsMap* out) : out_(out) {}
    // Completes inside the call, so a test can look at the map without running a frame. The other
    // asynchronous methods drop their callbacks, so code waiting on them would not go on.
    void SetDefaultsAsync(engine::DefaultsMap defaults, std::function<void()> done) override {
        *out_ = std::move(defaults);
        if (done) done();
    }
    void CheckDependenciesAsync(std::function<void(engine::DependencyStatus)>) override {}
    engine::RemoteValue GetValue(std::string_view) const override { return {}; }
    void FetchAsync(std::chrono::seconds, std::function<void(engine::FetchResult)>) override {}
    void ActivateAsync(std::function<void(bool)>) override {}
    engine::ConfigInfo Info() const override { return {}; }
    int AddConfigUpdateListener(std::function<void(const engine::ConfigUpdate&)>) override { return 0; }
    void RemoveConfigUpdateListener(int) override {}

private:
    engine::DefaultsMap* out_;
};

// The record is a reference to a component inside the world, so the world must be declared first.
struct Fixture {
    World world{test::TestOptions()};
    RemoteConfigsManager& record =
        world.CreateObject("RemoteConfigInitializer").AddComponent<RemoteConfigsManager>();

    engine::InProcessRemoteConfig& Service() {
        return dynamic_cast<engine::InProcessRemoteConfig&>(
            engine::RemoteConfig::Current().DefaultInstance());
    }
    // Registers the defaults, then fetches and activates values, and reads back.
    void Activate(std::map<std::string, std::string> remote) {
        // The defaults go in first, so a key missing from the fetched values still has something
        // to read back.
        record.SetDefaultRemoteValues();
        Service().SetFetchedValues(std::move(remote));
        Service().FetchAsync([](engine::FetchResult) {});
        // The fetch completes during a frame, and so does the activation below. Without this frame
        // the activation would be requested before the fetch had finished.
        world.Frame();
        Service().ActivateAsync([](bool) {});
        world.Frame();
        record.GetValuesFromRemoteConfig();
    }
};

}  // namespace

TEST(RemoteConfigsManager, RegistersEveryDefaultInKeyOrderWithItsType) {
    World w(test::TestOptions());
    RemoteConfigsManager& record = w.CreateObject("r").AddComponent<RemoteConfigsManager>();
    EXPECT_EQ(RemoteConfigsManager::instance.get(), &record);
    engine::DefaultsMap defaults;
    // Replaces the in-process client, so the registration lands in the local map with its key
    // order and value types intact.
    engine::RemoteConfig::Current().SetClient(std::make_unique<RecordingClient>(&defaults));
    record.SetDefaultRemoteValues();

    const std::vector<std::string> order = {
        "show_int_if_fail", "is_ads_enabled", "int_grace_time", "int_grace_level",
        "cooldown_between_INTs", "cooldown_after_RVs", "is_speed_boosts_enabled",
        "is_coin_collection_enabled", "shopbutton_grace_level", "first_character_price",
        "second_character_price", "third_character_price", "fourth_character_price",
        "fourth_character_grace_level", "auto_load_next_level", "button_fill_speed",
        "money_on_start", "mysterylevelsbutton_grace_level", "first_mysterylevel_price",
        "second_mysterylevel_price", "third_mysterylevel_price", "throwables_throw_rate",
        "isdisplaying_moregamesbutton_enabled", "androidPackageNameString0",
        "androidPackageNameString1", "androidPackageNameString2", "androidPackageNameString3",
        "androidPackageNameString4", "androidPackageNameString5", "appstoreAppId",
        "is_br_shake_allowed", "cindy_br_damping", "cindy_br_elasticity", "cindy_br_stiffness",
        "cindy_br_blendweight", "cindy_br_radius", "isdisplaying_cindyinlevels_allowed"};
    // Stops the test when the counts differ, since the loop below uses one index for both lists.
    ASSERT_EQ(defaults.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(defaults[i].first, order[i]) << i;

    // A missing key gives an empty value, which does not equal the typed values compared below.
    auto at = [&](const std::string& key) {
        for (auto& [k, v] : defaults)
            if (k == key) return v;
        return engine::BoxedValue{};
    };
    // BoxedValue is a variant, so equality covers the stored type as well: a 64-bit 30 or a float
    // 30 would not match.
    EXPECT_EQ(at("int_grace_time"), engine::BoxedValue(std::int32_t{30}));
    EXPECT_EQ(at("button_fill_speed"), engine::BoxedValue(0.175f));
    EXPECT_EQ(at("isdisplaying_moregamesbutton_enabled"), engine::BoxedValue(false));
    // Registered as integers although the fields are real or text.
    EXPECT_EQ(at("cindy_br_damping"), engine::BoxedValue(std::int32_t{0}));
    EXPECT_EQ(at("cindy_br_blendweight"), engine::BoxedValue(std::int32_t{1}));
    // Registered as a 64-bit integer, while the record's field is text; the read-back turns it
    // into its decimal digits.
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(at("appstoreAppId")));
    EXPECT_EQ(at("androidPackageNameString4"), at("androidPackageNameString5"));
}

TEST(RemoteConfigsManager, WithOnlyTheDefaultsTheReadBackGivesTheBuiltInValues) {
    Fixture f;
    EXPECT_TRUE(f.record.isdisplaying_moregamesbutton_enabled);  // its own initial value
    // The fetched map is empty, so the values read back can come from nowhere but the registered
    // defaults.
    f.Activate({});
    RemoteConfigsManager& r = f.record;
    EXPECT_FALSE(r.is_coin_collection_enabled);
    EXPECT_FALSE(r.is_speed_boosts_enabled);
    EXPECT_FALSE(r.isdisplaying_moregamesbutton_enabled);
    EXPECT_EQ(r.first_character_price, 0);
    EXPECT_EQ(r.second_character_price, 500);
    EXPECT_EQ(r.third_character_price, 2000);
    EXPECT_EQ(r.fourth_character_price, 5000);
    EXPECT_EQ(r.fourth_character_grace_level, 100);
    EXPECT_FLOAT_EQ(r.button_fill_speed, 0.175f);
    EXPECT_FLOAT_EQ(r.throwables_throw_rate, 0.8f);
    EXPECT_FLOAT_EQ(r.cindy_br_damping, 0.0f);
    EXPECT_FLOAT_EQ(r.cindy_br_blendweight, 1.0f);
    EXPECT_EQ(r.appstoreAppId, std::to_string(RemoteConfigsManager::kAppStoreId));
    EXPECT_EQ(r.androidPackageNameString0, RemoteConfigsManager::kPackageNames[0]);
}

TEST(RemoteConfigsManager, ReadBackNarrowsIntegersToTheirLow32Bits) {
    struct Case {
        const char* remote;
        std::int32_t field;
    };
    // The read-back keeps the low 32 bits of a wider integer. 4294967338 leaves 42, and 2147483648
    // has just bit 31 set, which read as signed is the lowest int32. A fraction is cut, so 12.9
    // gives 12. Text that is no number gives 0, not the default of 30 registered for
    // int_grace_time.
    const Case cases[] = {
        {"4294967338", 42},                                  // 2^32 + 42
        {"2147483648", std::numeric_limits<std::int32_t>::min()},  // 2^31
        {"-1", -1},
        {"12.9", 12},
        {"not a number", 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Both fields get the same text, so the narrowing is checked on more than one of them.
        f.Activate({{"int_grace_time", c.remote}, {"money_on_start", c.remote}});
        EXPECT_EQ(f.record.int_grace_time, c.field) << c.remote;
        EXPECT_EQ(f.record.money_on_start, c.field) << c.remote;
    }
}

TEST(RemoteConfigsManager, FetchedValuesReachTheFieldsOnlyAtTheReadBack) {
    Fixture f;
    float copiedBefore = f.record.throwables_throw_rate;  // a reader made before the read-back
    f.Activate({{"throwables_throw_rate", "0.5"}, {"is_coin_collection_enabled", "true"},
                {"androidPackageNameString2", "com.example.other"}});
    EXPECT_FLOAT_EQ(f.record.throwables_throw_rate, 0.5f);
    EXPECT_TRUE(f.record.is_coin_collection_enabled);
    EXPECT_EQ(f.record.androidPackageNameString2, "com.example.other");
    // The local copy keeps 0.8 while the field has moved to 0.5. Code that copies a setting early
    // must read the field again after the read-back to see the fetched value.
    EXPECT_FLOAT_EQ(copiedBefore, 0.8f);

    // A later activation is not copied until the next read-back.
    f.Service().SetFetchedValues({{"throwables_throw_rate", "0.25"}});
    // Fetch and activation both complete in the frames below, but the field keeps 0.5 because
    // GetValuesFromRemoteConfig is not called again.
    f.Service().FetchAsync([](engine::FetchResult) {});
    f.world.Frame();
    f.Service().ActivateAsync([](bool) {});
    f.world.Frame();
    EXPECT_FLOAT_EQ(f.record.throwables_throw_rate, 0.5f);
}
