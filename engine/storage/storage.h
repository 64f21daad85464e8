// Stored settings and the save file: small key-value stores kept on disk in
// the world's data directory (WorldOptions::dataDir).
//
// Each store is a database file of its own: <dataDir>/settings.db and
// <dataDir>/save.db. Values are read from memory (the whole store is loaded
// when it opens); every write goes to disk before the call returns, so a
// value survives the game being killed right after it was set.
//
// A key holds one value of one type. Setting it with another type replaces
// the value; reading it as another type than it holds gives the absent value.
// Keys are any text (player names, level ids, ...). Main thread only.
//
// Damage: a store file that is not readable as a store (corrupt, some other
// kind of file, or another program's database: stores carry this game's
// application id) is moved aside to "<file>.corrupt-<UTC time>" next to it,
// an error line names both paths, and a fresh store takes its place. The
// values the game already holds are written into the fresh store.
// A file that may only be read is loaded; changes then stay in memory.
// When the disk refuses a write (full), one error line per kind of failure
// says so, the value stays in memory, and the store is opened again after a
// growing delay (and at exit) and rewritten with every value it holds.
// GetFloat reads a stored value that is not finite as absent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/world.h"

namespace engine {

class KeyValueFile;  // the shared file machinery, private to this module

// One stored value. The alternative is the value's type, kept on disk too.
using StoredValue = std::variant<std::int32_t, float, std::string, bool>;
// Every key of a store with its value, in key order (for tools that show a store).
using StoredEntries = std::vector<std::pair<std::string, StoredValue>>;

// The game's stored settings (volume, controls, chosen options, ...).
class StoredSettings : public WorldSubsystem {
public:
    explicit StoredSettings(World& world);
    ~StoredSettings() override;
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int absent = 0) const;
    float GetFloat(std::string_view key, float absent = 0) const;
    std::string GetString(std::string_view key, std::string_view absent = "") const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    void DeleteKey(std::string_view key);
    void DeleteAll();
    StoredEntries Entries() const;

private:
    std::unique_ptr<KeyValueFile> file_;
};

// The player's save file (progress, unlocks, counters, ...).
class SaveFile : public WorldSubsystem {
public:
    explicit SaveFile(World& world);
    ~SaveFile() override;
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    void SaveInt(std::string_view key, int value);
    int LoadInt(std::string_view key, int absent) const;
    void SaveBool(std::string_view key, bool value);
    bool LoadBool(std::string_view key, bool absent) const;
    bool KeyExists(std::string_view key) const;
    StoredEntries Entries() const;
    // Deletes every saved value and the file itself; the next save starts a
    // fresh file.
    void DeleteFile();

private:
    std::unique_ptr<KeyValueFile> file_;
};

// The current world's stores, for game code.
StoredSettings& Settings();
SaveFile& Save();

}  // namespace engine
