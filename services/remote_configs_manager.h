// The record of remotely tunable settings: prices, grace levels, feature
// switches and a few tuning values. Each field has a remote key of exactly
// its name. The record registers built-in defaults for every key with the
// remote configuration service and, once a fetched configuration is active,
// copies every value back into its fields. Readers copy what they need,
// mostly when they are created. Lives for the whole run, from the boot scene.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/core.h"

class RemoteConfigsManager : public engine::Behaviour {
public:
    static inline engine::Ref<RemoteConfigsManager> instance;

    // Fields in key order. Until the first read-back they hold these values:
    // the built-in defaults, except the more-games switch, which starts on.
    bool show_int_if_fail = false;
    bool is_ads_enabled = true;
    std::int32_t int_grace_time = 30;
    std::int32_t int_grace_level = 1;
    std::int32_t cooldown_between_INTs = 30;
    std::int32_t cooldown_after_RVs = 0;
    bool is_speed_boosts_enabled = false;
    bool is_coin_collection_enabled = false;
    std::int32_t shopbutton_grace_level = 2;
    std::int32_t first_character_price = 0;
    std::int32_t second_character_price = 500;
    std::int32_t third_character_price = 2000;
    std::int32_t fourth_character_price = 5000;
    std::int32_t fourth_character_grace_level = 100;
    bool auto_load_next_level = true;
    float button_fill_speed = 0.175f;  // fill per second of the auto-advance button
    std::int32_t money_on_start = 50;  // coins of a new player
    std::int32_t mysterylevelsbutton_grace_level = 3;
    std::int32_t first_mysterylevel_price = 100;
    std::int32_t second_mysterylevel_price = 1000;
    std::int32_t third_mysterylevel_price = 1800;
    float throwables_throw_rate = 0.8f;
    bool isdisplaying_moregamesbutton_enabled = true;
    std::string androidPackageNameString0 = kPackageNames[0];
    std::string androidPackageNameString1 = kPackageNames[1];
    std::string androidPackageNameString2 = kPackageNames[2];
    std::string androidPackageNameString3 = kPackageNames[3];
    std::string androidPackageNameString4 = kPackageNames[4];
    std::string androidPackageNameString5 = kPackageNames[5];
    std::string appstoreAppId = std::to_string(kAppStoreId);
    bool is_br_shake_allowed = true;
    float cindy_br_damping = 0.0f;
    float cindy_br_elasticity = 0.086f;
    float cindy_br_stiffness = 0.942f;
    float cindy_br_blendweight = 1.0f;
    float cindy_br_radius = 0.1f;
    bool isdisplaying_cindyinlevels_allowed = true;

    // Store package identifiers of our other games; the last two are the same.
    static constexpr const char* kPackageNames[6] = {
        "com.tumbleroll.games.skyhop",   "com.tumbleroll.games.rollerpark",
        "com.tumbleroll.games.bmxrush",  "com.tumbleroll.games.snowslide",
        "com.tumbleroll.games.cliffdive", "com.tumbleroll.games.cliffdive",
    };
    // The game's own store identifier (registered as an integer).
    static constexpr std::int64_t kAppStoreId = 6474512093;

    void Created() override;

    // Registers the built-in default of every key, in key order, with the
    // service. Its completion is awaited on the main thread and ignored.
    void SetDefaultRemoteValues();
    // Copies every key's current value from the service into its field.
    void GetValuesFromRemoteConfig();
};
