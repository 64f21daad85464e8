// Where an application keeps its files: $XDG_DATA_HOME/<app>, else
// ~/.local/share/<app> (in the browser, /data/<app> on IndexedDB). Made on
// first use by the stores, not here.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

std::filesystem::path DefaultDataDir(std::string_view appName);

// Stores call this after every write they commit. In the browser the data
// directory lives in memory and is copied to IndexedDB from here, so progress
// survives a reload or a closed tab; elsewhere it does nothing.
void DataFilesWritten();

}  // namespace engine
