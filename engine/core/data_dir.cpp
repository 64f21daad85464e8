#include "engine/core/data_dir.h"

#include <cstdlib>

namespace engine {

std::filesystem::path DefaultDataDir(std::string_view appName) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / appName;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / appName;
    return std::filesystem::current_path() / ("." + std::string(appName));
}

}  // namespace engine
