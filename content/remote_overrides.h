// Remote settings given for one run by a tool (--remote KEY=VALUE): the
// remote settings record is made, kept across loads, and these values are
// fetched and activated as if a server had sent them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"

namespace content {

// Makes the record (with the built-in defaults) and activates the values.
// False, with error set, for a name that is no remote setting or a value
// that does not read as the setting's type.
bool MakeRemoteRecord(engine::World& world, const std::vector<std::pair<std::string, std::string>>& remote,
                      std::string& error);

// Why value cannot stand for a remote setting whose default is defaultText
// (a switch takes true/false, a number a finite number), or empty when it can.
std::string RemoteValueMismatch(const std::string& defaultText, const std::string& value);

}  // namespace content
