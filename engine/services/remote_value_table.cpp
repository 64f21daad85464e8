/*
 * Keeps a fetched set out of lookups until Activate puts it in place of the whole active set, so
 * keys missing from it fall back to the defaults.
 */
#include "engine/services/remote_value_table.h"

#include <utility>

namespace engine {

void RemoteValueTable::SetDefaults(DefaultsMap values) {
    Values made;
    for (auto& [key, value] : values) made.insert_or_assign(std::move(key), TextOf(value));
    defaults = std::move(made);
}

RemoteValue RemoteValueTable::Get(std::string_view key) const {
    if (auto it = active.find(key); it != active.end()) return RemoteValue(it->second, RemoteValue::Source::Remote);
    if (auto it = defaults.find(key); it != defaults.end()) return RemoteValue(it->second, RemoteValue::Source::Default);
    return RemoteValue();
}

bool RemoteValueTable::Activate() {
    if (!pending) return false;
    // Compared before the move; a set equal to the active one is used up too but returns false.
    const bool changed = *pending != active;
    active = std::move(*pending);
    pending.reset();
    return changed;
}

}  // namespace engine
