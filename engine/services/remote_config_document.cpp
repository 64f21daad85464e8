/*
 * Turns the JSON text of a settings document into a flat map from key to text. The entries gather
 * in a local map that replaces the caller's only after the last one has converted, so one unusable
 * value rejects the whole document.
 */
#include "engine/services/remote_config_document.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/services/remote_value.h"

namespace engine {

bool ParseRemoteConfigDocument(std::string_view body, RemoteValueTable::Values& out) {
    nlohmann::json doc = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    // The version may be missing; when present its type is checked but its value is not used.
    if (auto v = doc.find("version"); v != doc.end() && !v->is_number() && !v->is_string()) return false;
    auto parameters = doc.find("parameters");
    if (parameters == doc.end() || !parameters->is_object()) return false;
    RemoteValueTable::Values values;
    // Whole numbers from zero up parse as unsigned, so 18446744073709551615 keeps all its digits;
    // negative ones take the signed branch.
    for (auto it = parameters->begin(); it != parameters->end(); ++it) {
        const nlohmann::json& v = it.value();
        if (v.is_string())
            values.emplace(it.key(), v.get<std::string>());
        else if (v.is_boolean())
            values.emplace(it.key(), v.get<bool>() ? "true" : "false");
        else if (v.is_number_integer() && v.is_number_unsigned())
            values.emplace(it.key(), std::to_string(v.get<std::uint64_t>()));
        else if (v.is_number_integer())
            values.emplace(it.key(), std::to_string(v.get<std::int64_t>()));
        else if (v.is_number_float())
            values.emplace(it.key(), TextOf(BoxedValue(v.get<double>())));
        else
            return false;  // null, an object or a list: not a setting
    }
    out = std::move(values);
    return true;
}

}  // namespace engine
