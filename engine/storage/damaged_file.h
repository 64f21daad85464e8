// Setting a damaged database file aside (shared by the engine's file stores: the
// stored settings, the save file and the analytics outbox; not for game code).
#pragma once

#include <filesystem>
#include <system_error>

namespace engine {

// Renames file to "<file>.corrupt-<UTC time>" (with "-2", "-3", ... added when
// that name is taken, so an earlier moved file is never overwritten), and its
// companions "<file>-wal" / "<file>-shm" along with it. Returns the new path,
// or an empty path with error set when the file could not be moved; a file
// that could not be moved is left where it was.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::error_code& error);

}  // namespace engine
