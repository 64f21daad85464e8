// The three sets of values a remote configuration client keeps: the game's
// defaults, the fetched values waiting to be activated, and the active ones.
// A key is served from the active set first, then from the defaults.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/remote_config_client.h"
#include "engine/services/remote_value.h"

namespace engine {

struct RemoteValueTable {
    using Values = std::map<std::string, std::string, std::less<>>;

    Values defaults;
    std::optional<Values> pending;
    Values active;

    // The defaults become these values, as text.
    void SetDefaults(DefaultsMap values);
    RemoteValue Get(std::string_view key) const;
    // The pending set, if any, becomes the active one; true when that changed
    // a value.
    bool Activate();
};

}  // namespace engine
