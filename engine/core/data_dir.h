// Where an application keeps its files: $XDG_DATA_HOME/<app>, else
// ~/.local/share/<app>. Made on first use by the stores, not here.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

std::filesystem::path DefaultDataDir(std::string_view appName);

}  // namespace engine
