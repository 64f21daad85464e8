// The file behind each store (private to engine/storage; game code includes
// engine/storage/storage.h). Holds every value in memory and writes each
// change to a database file at once; sets aside damaged files and files of
// other programs; loads a read-only file; survives a full disk.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class World;

using StoredValue = std::variant<std::int32_t, float, std::string, bool>;  // see storage.h

class KeyValueFile {
public:
    // <dataDir>/<fileName>. Asserts that the world has a data directory; with
    // asserts off it logs the fault and gives an empty path.
    static std::filesystem::path PathInDataDir(const World& world, std::string_view fileName);

    // Synced: every commit survives the game being killed, and the file is
    // synced to disk now and then (write-ahead mode, SQLite's NORMAL sync).
    // Throwaway: for a data directory the process made for one run and
    // removes at exit; the same files and values, but never synced to disk.
    enum class Durability { Synced, Throwaway };
    // Throwaway for a world whose data directory is throwaway, else Synced.
    static Durability DurabilityIn(const World& world);

    // Opens (or creates) the store at path and loads it. Never throws: every
    // problem is logged. An empty path keeps the values in memory only.
    explicit KeyValueFile(std::filesystem::path path, Durability durability = Durability::Synced);
    ~KeyValueFile();
    KeyValueFile(const KeyValueFile&) = delete;
    KeyValueFile& operator=(const KeyValueFile&) = delete;

    const StoredValue* Find(std::string_view key) const;
    // The value at key if it holds a T, else null.
    template <class T>
    const T* FindAs(std::string_view key) const {
        const StoredValue* v = Find(key);
        return v ? std::get_if<T>(v) : nullptr;
    }

    void Put(std::string_view key, StoredValue value);
    void Erase(std::string_view key);
    void EraseAll();
    // Erases everything, closes the store and removes its files. The next
    // write starts a fresh file.
    void RemoveFile();

    const std::filesystem::path& path() const { return path_; }
    // Every key and value, in key order.
    const std::map<std::string, StoredValue, std::less<>>& values() const { return values_; }

private:
    class Database;  // the open database and its prepared statements

    void Open(bool loadValues);
    void Recover(std::string_view reason);
    void LoadValues();
    template <class Write>
    void Commit(std::string_view what, std::string_view key, Write write);
    void WriteFailed(int code, const std::string& message, std::string_view what, std::string_view key);
    void Retry();
    std::string FailureSummary() const;

    std::filesystem::path path_;
    Durability durability_;
    std::map<std::string, StoredValue, std::less<>> values_;
    std::unique_ptr<Database> database_;
    bool openOnNextWrite_ = false;
    bool readOnly_ = false;      // loaded from a file we may not write: changes stay in memory
    bool warnedClosed_ = false;
    // After a failed write (disk full, I/O error) the file is closed and
    // opened again later, with a growing delay, and then rewritten whole.
    bool failing_ = false;
    int unsaved_ = 0;                 // changes made since the first failure
    std::map<int, int> failures_;     // failed writes by SQLite's primary result code
    std::chrono::milliseconds retryDelay_{0};
    std::chrono::steady_clock::time_point nextRetry_;
};

}  // namespace engine
