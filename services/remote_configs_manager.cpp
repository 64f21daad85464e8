/*
 * Registers a typed default for every remote key and copies the service's current values back into
 * the record's fields. The key strings tie the two halves together: a setting has an entry in the
 * defaults map, a read in the read-back and a field, all spelled alike, so a new one must be added
 * in each place. Neither function calls the other, so their order is up to the caller. Other
 * components reach the record through the static instance, which is set at creation.
 */
#include "services/remote_configs_manager.h"

#include "engine/services/services.h"

namespace {

// A 64-bit integer reading narrowed to 32 bits: the low 32 bits are kept.
std::int32_t Low32(std::int64_t value) {
    // Nothing is clamped, so a number outside the 32-bit range wraps: 4294967301 (2^32 + 5)
    // becomes 5, and 2147483648 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

// Until this has run, instance is null, which is why the components that read it test it first.
void RemoteConfigsManager::Created() { instance = this; }

// The C++ type of each value matters as well as its amount: whole numbers are written as Int,
// fractions carry the f suffix, and the package names are wrapped in std::string so that the
// entries hold text of their own rather than a pointer.
void RemoteConfigsManager::SetDefaultRemoteValues() {
    using Int = std::int32_t;
    engine::DefaultsMap defaults = {
        {"show_int_if_fail", false},
        {"is_ads_enabled", true},
        {"int_grace_time", Int{30}},
        {"int_grace_level", Int{1}},
        {"cooldown_between_INTs", Int{30}},
        {"cooldown_after_RVs", Int{0}},
        {"is_speed_boosts_enabled", false},
        {"is_coin_collection_enabled", false},
        {"shopbutton_grace_level", Int{2}},
        {"first_character_price", Int{0}},
        {"second_character_price", Int{500}},
        {"third_character_price", Int{2000}},
        {"fourth_character_price", Int{5000}},
        {"fourth_character_grace_level", Int{100}},
        {"auto_load_next_level", true},
        {"button_fill_speed", 0.175f},
        {"money_on_start", Int{50}},
        {"mysterylevelsbutton_grace_level", Int{3}},
        {"first_mysterylevel_price", Int{100}},
        {"second_mysterylevel_price", Int{1000}},
        {"third_mysterylevel_price", Int{1800}},
        {"throwables_throw_rate", 0.8f},
        {"isdisplaying_moregamesbutton_enabled", false},
        {"androidPackageNameString0", std::string(kPackageNames[0])},
        {"androidPackageNameString1", std::string(kPackageNames[1])},
        {"androidPackageNameString2", std::string(kPackageNames[2])},
        {"androidPackageNameString3", std::string(kPackageNames[3])},
        {"androidPackageNameString4", std::string(kPackageNames[4])},
        {"androidPackageNameString5", std::string(kPackageNames[5])},
        {"appstoreAppId", kAppStoreId},
        {"is_br_shake_allowed", true},
        {"cindy_br_damping", Int{0}},
        {"cindy_br_elasticity", 0.086f},
        {"cindy_br_stiffness", 0.942f},
        {"cindy_br_blendweight", Int{1}},
        {"cindy_br_radius", 0.1f},
        {"isdisplaying_cindyinlevels_allowed", true},
    };
    // The map is moved into the call, so it must not be used after this line. The empty completion
    // tells nobody when the defaults are in force.
    engine::RemoteConfig::Current().DefaultInstance().SetDefaultsAsync(std::move(defaults), [] {});
}

// Overwrites every field without asking whether a fetch succeeded. Components that copied a value
// earlier keep the old one: CharacterBrShakeController copies at its creation,
// HelicopterController each time it is enabled.
void RemoteConfigsManager::GetValuesFromRemoteConfig() {
    const engine::RemoteConfigClient& service = engine::RemoteConfig::Current().DefaultInstance();
    auto boolean = [&](const char* key) { return service.GetValue(key).BooleanValue(); };
    auto integer = [&](const char* key) { return Low32(service.GetValue(key).LongValue()); };
    // The service hands out doubles. A float such as 0.175f that is widened to double and narrowed
    // again here comes back unchanged.
    auto real = [&](const char* key) { return static_cast<float>(service.GetValue(key).DoubleValue()); };
    auto text = [&](const char* key) { return service.GetValue(key).StringValue(); };

    show_int_if_fail = boolean("show_int_if_fail");
    is_ads_enabled = boolean("is_ads_enabled");
    int_grace_time = integer("int_grace_time");
    int_grace_level = integer("int_grace_level");
    cooldown_between_INTs = integer("cooldown_between_INTs");
    cooldown_after_RVs = integer("cooldown_after_RVs");
    is_speed_boosts_enabled = boolean("is_speed_boosts_enabled");
    is_coin_collection_enabled = boolean("is_coin_collection_enabled");
    shopbutton_grace_level = integer("shopbutton_grace_level");
    first_character_price = integer("first_character_price");
    second_character_price = integer("second_character_price");
    third_character_price = integer("third_character_price");
    fourth_character_price = integer("fourth_character_price");
    fourth_character_grace_level = integer("fourth_character_grace_level");
    auto_load_next_level = boolean("auto_load_next_level");
    button_fill_speed = real("button_fill_speed");
    money_on_start = integer("money_on_start");
    mysterylevelsbutton_grace_level = integer("mysterylevelsbutton_grace_level");
    first_mysterylevel_price = integer("first_mysterylevel_price");
    second_mysterylevel_price = integer("second_mysterylevel_price");
    third_mysterylevel_price = integer("third_mysterylevel_price");
    throwables_throw_rate = real("throwables_throw_rate");
    // The field starts as true but the registered default is false, so a read-back that finds just
    // the default turns the switch off.
    isdisplaying_moregamesbutton_enabled = boolean("isdisplaying_moregamesbutton_enabled");
    androidPackageNameString0 = text("androidPackageNameString0");
    androidPackageNameString1 = text("androidPackageNameString1");
    androidPackageNameString2 = text("androidPackageNameString2");
    androidPackageNameString3 = text("androidPackageNameString3");
    androidPackageNameString4 = text("androidPackageNameString4");
    androidPackageNameString5 = text("androidPackageNameString5");
    // Registered as a 64-bit integer but read as text. 6474512093 is above the 32-bit maximum of
    // 2147483647, so reading it through integer() would cut it.
    appstoreAppId = text("appstoreAppId");
    is_br_shake_allowed = boolean("is_br_shake_allowed");
    // The defaults for damping and blend weight are registered as integers, yet both are read as
    // reals, so a remote value may have a fraction.
    cindy_br_damping = real("cindy_br_damping");
    cindy_br_elasticity = real("cindy_br_elasticity");
    cindy_br_stiffness = real("cindy_br_stiffness");
    cindy_br_blendweight = real("cindy_br_blendweight");
    cindy_br_radius = real("cindy_br_radius");
    isdisplaying_cindyinlevels_allowed = boolean("isdisplaying_cindyinlevels_allowed");
}
