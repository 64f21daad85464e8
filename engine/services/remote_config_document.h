// The remote settings document a server sends:
//   {"version": 3, "parameters": {"key": value, ...}}
// Values are strings, booleans or numbers; they become text the way
// RemoteValue reads them.
#pragma once

#include <string_view>

#include "engine/services/remote_value_table.h"

namespace engine {

// True, with `out` replaced by the document's parameters, when `body` is a
// document of that shape; false (and `out` untouched) for anything else.
bool ParseRemoteConfigDocument(std::string_view body, RemoteValueTable::Values& out);

}  // namespace engine
