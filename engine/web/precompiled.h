// The browser build compiles this once and every source of the game and the
// engine starts from it: the standard library and the header-only libraries
// cost most of each file's compile time under emscripten. Only outside
// headers belong here; a source still includes what it uses.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>
#include <toml++/toml.h>
