#include "engine/storage/key_value_file.h"

#include <sqlite3.h>

#include <cassert>
#include <chrono>
#include <cctype>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/data_dir.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/storage/damaged_file.h"
#include "engine/storage/sqlite_step.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Marks a database file as a store of this game ("TRST").
constexpr std::int64_t kApplicationId = 0x54525354;

// The value's type as written in the kind column. Fixed numbers: they are on
// disk in players' files.
enum Kind : int { kInt = 1, kFloat = 2, kString = 3, kBool = 4 };

struct Status {
    int code = SQLITE_OK;
    std::string message;
    // The file cannot be used as a store: move it aside.
    bool damaged = false;

    bool ok() const { return code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW; }
};

bool IsDamageCode(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Status Failure(sqlite3* db, int code) {
    Status s;
    s.code = code;
    s.message = db && sqlite3_extended_errcode(db) == code ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    s.damaged = IsDamageCode(code);
    return s;
}

using sqlite::StepScope;

int BindKey(sqlite3_stmt* s, int index, std::string_view key) { return sqlite::BindText(s, index, key); }

}  // namespace

// ================================================================ Database

class KeyValueFile::Database {
public:
    ~Database() { Close(); }

    // Opens the file for reading and writing, creating it when missing. A
    // file the process may only read gives a read-only status, not damage.
    Status Open(const fs::path& path, Durability durability) {
        int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc != SQLITE_OK) return Fail(rc);
        sqlite3_extended_result_codes(db_, 1);
        if (sqlite3_db_readonly(db_, "main") == 1) return Fail(SQLITE_READONLY);
        // A throwaway store never syncs, from its very first write (the
        // marking below is written before write-ahead mode is on).
        const bool synced = durability == Durability::Synced;
        if (!synced)
            if (Status s = Exec("PRAGMA synchronous=OFF"); !s.ok()) return Fail(s);
        // Nothing is written to the file until it has passed as a store of
        // ours: a damaged or foreign file is set aside exactly as it was found.
        if (Status s = QuickCheck(); !s.ok()) return Fail(s);
        Schema schema;
        if (Status s = ReadSchema(schema); !s.ok()) return Fail(s);
        if (Status s = CheckOurs(schema); !s.ok()) return Fail(s);
        if (Status s = Exec("CREATE TABLE IF NOT EXISTS entries("
                            "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
                            " WITHOUT ROWID");
            !s.ok())
            return Fail(s);
        if (Status s = PrepareAll(true); !s.ok()) return Fail(s);
        if (schema.applicationId != kApplicationId) {
            // A fresh file, or one written before stores were marked: mark it.
            const std::string mark = "PRAGMA application_id = " + std::to_string(kApplicationId);
            if (Status s = Exec(mark.c_str()); !s.ok())
                return Fail(s);
        }
        // Write-ahead mode: a commit is one append, and a killed process never
        // leaves a half-written store. NORMAL sync keeps every commit through
        // a crash of the game (not a power cut) at a fraction of the cost.
        // The write-ahead file is copied back every 100 pages and cut back to
        // at most 256 KiB, so on a nearly full disk it never takes the rest.
        // (A throwaway store keeps the OFF it was given above.)
        for (const char* pragma : {"PRAGMA journal_mode=WAL", synced ? "PRAGMA synchronous=NORMAL" : nullptr,
                                   "PRAGMA wal_autocheckpoint=100", "PRAGMA journal_size_limit=262144"})
            if (pragma)
                if (Status s = Exec(pragma); !s.ok()) return Fail(s);
        return {};
    }

    // Opens the file for reading only (a file or directory the process may
    // not write): the values load, nothing is ever written.
    Status OpenReadOnly(const fs::path& path) {
        // Plain read-only first; a write-ahead store in a directory we may not
        // write cannot have its shared-memory file, so then as immutable.
        for (bool immutable : {false, true}) {
            std::string uri = "file:" + UriPath(path) + (immutable ? "?immutable=1" : "?mode=ro");
            int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                     nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_extended_result_codes(db_, 1);
                Status s = QuickCheck();
                Schema schema;
                if (s.ok()) s = ReadSchema(schema);
                if (s.ok()) s = CheckOurs(schema);
                if (s.ok() && schema.hasEntries) s = PrepareAll(false);
                if (s.ok()) return s;
                if (s.damaged || immutable) return Fail(s);
            } else if (immutable) {
                return Fail(rc);
            }
            Close();
        }
        return Fail(SQLITE_CANTOPEN);
    }

    // Copies the write-ahead file into the database and empties it.
    void Checkpoint() {
        if (db_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }

    void Close() {
        for (sqlite3_stmt** s : {&put_, &erase_, &eraseAll_, &selectAll_}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

    // Closes without copying the write-ahead file into the database: used on
    // a damaged file, which must be set aside as it is.
    void CloseLeavingFileAsIs() {
        if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Close();
    }

    bool isOpen() const { return db_ != nullptr; }

    Status Put(std::string_view key, const StoredValue& value) {
        StepScope scope(put_);
        int rc = BindKey(put_, 1, key);
        if (rc == SQLITE_OK) rc = std::visit([&](const auto& v) { return BindValue(v); }, value);
        if (rc != SQLITE_OK) return Failure(db_, rc);
        return Step(put_);
    }

    Status Erase(std::string_view key) {
        StepScope scope(erase_);
        if (int rc = BindKey(erase_, 1, key); rc != SQLITE_OK) return Failure(db_, rc);
        return Step(erase_);
    }

    Status EraseAll() {
        StepScope scope(eraseAll_);
        return Step(eraseAll_);
    }

    // Calls row(key, value) for every stored value of a kind this game knows.
    // Floats that are not finite (NULL, or too large for a float) are
    // counted in nonFinite.
    template <class Row>
    Status LoadAll(Row row, int& nonFinite) {
        if (!selectAll_) return {};  // a read-only file without our table: nothing stored
        StepScope scope(selectAll_);
        int rc;
        while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(selectAll_, 0));
            std::string key(text ? text : "",
                            static_cast<std::size_t>(sqlite3_column_bytes(selectAll_, 0)));
            switch (sqlite3_column_int(selectAll_, 1)) {
                case kInt:
                    row(std::move(key), StoredValue(static_cast<std::int32_t>(
                                            sqlite3_column_int64(selectAll_, 2))));
                    break;
                case kFloat: {
                    // The database keeps a not-a-number as NULL; a double
                    // beyond a float's range turns infinite. Such values are
                    // kept as they are; readers take them for absent.
                    const bool null = sqlite3_column_type(selectAll_, 2) == SQLITE_NULL;
                    const auto v = null ? std::numeric_limits<float>::quiet_NaN()
                                        : static_cast<float>(sqlite3_column_double(selectAll_, 2));
                    if (!std::isfinite(v)) ++nonFinite;
                    row(std::move(key), StoredValue(v));
                    break;
                }
                case kString: {
                    const auto* v =
                        reinterpret_cast<const char*>(sqlite3_column_text(selectAll_, 2));
                    row(std::move(key), StoredValue(std::string(
                                            v ? v : "", static_cast<std::size_t>(
                                                            sqlite3_column_bytes(selectAll_, 2)))));
                    break;
                }
                case kBool:
                    row(std::move(key), StoredValue(sqlite3_column_int64(selectAll_, 2) != 0));
                    break;
                default:
                    break;  // a kind written by a later version of the game: leave it be
            }
        }
        if (rc != SQLITE_DONE) return Failure(db_, rc);
        return {};
    }

    Status Exec(const char* sql) {
        char* error = nullptr;
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
        Status s;
        if (rc != SQLITE_OK) {
            s.code = rc;
            s.message = error ? error : sqlite3_errstr(rc);
            s.damaged = IsDamageCode(rc);
        }
        sqlite3_free(error);
        return s;
    }

    // Rewrites the whole table from values, in one transaction.
    Status ReplaceAll(const std::map<std::string, StoredValue, std::less<>>& values) {
        Status s = Exec("BEGIN");
        if (s.ok()) s = EraseAll();
        for (auto it = values.begin(); s.ok() && it != values.end(); ++it) s = Put(it->first, it->second);
        if (s.ok()) s = Exec("COMMIT");
        if (!s.ok()) Exec("ROLLBACK");
        return s;
    }

private:
    struct Schema {
        std::int64_t applicationId = 0;
        std::vector<std::string> tables;
        bool hasEntries = false;
    };

    Status ReadSchema(Schema& schema) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA application_id", -1, &s, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) schema.applicationId = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE && rc != SQLITE_OK) return Failure(db_, rc);
        s = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view')", -1, &s,
                                nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            schema.tables.emplace_back(text ? text : "");
            schema.hasEntries = schema.hasEntries || schema.tables.back() == "entries";
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return Failure(db_, rc);
        return {};
    }

    // A store of ours carries our application id; an unmarked file passes
    // when it is empty, or holds only our table (written before stores were
    // marked). Anything else belongs to someone else and is set aside.
    static Status CheckOurs(const Schema& schema) {
        if (schema.applicationId == kApplicationId) return {};
        if (schema.applicationId == 0 &&
            (schema.tables.empty() || (schema.tables.size() == 1 && schema.hasEntries)))
            return {};
        Status s;
        s.code = SQLITE_NOTADB;
        s.damaged = true;
        s.message = "not a store of this game (application id " + std::to_string(schema.applicationId) +
                    ", " + std::to_string(schema.tables.size()) + " table(s)";
        for (std::size_t i = 0; i < schema.tables.size() && i < 3; ++i)
            s.message += (i == 0 ? ": " : ", ") + schema.tables[i];
        s.message += ")";
        return s;
    }

    Status PrepareAll(bool writable) {
        struct {
            sqlite3_stmt** stmt;
            const char* sql;
            bool write;
        } statements[] = {
            {&put_,
             "INSERT INTO entries(key, kind, value) VALUES(?1, ?2, ?3)"
             " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
             true},
            {&erase_, "DELETE FROM entries WHERE key = ?1", true},
            {&eraseAll_, "DELETE FROM entries", true},
            {&selectAll_, "SELECT key, kind, value FROM entries", false},
        };
        for (auto& [stmt, sql, write] : statements) {
            if (write && !writable) continue;
            int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK) {
                Status s = Failure(db_, rc);
                // A database of another shape (someone else's table named
                // entries) is no store of ours either. (A busy or locked
                // file is not damaged: it is left alone.)
                s.damaged = s.damaged || (rc & 0xff) == SQLITE_ERROR;
                return s;
            }
        }
        return {};
    }

    // The path as a URI path: every byte outside the unreserved set escaped.
    static std::string UriPath(const fs::path& path) {
        std::string out;
        for (unsigned char ch : fs::absolute(path).string()) {
            if (std::isalnum(ch) || ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
                out += static_cast<char>(ch);
            } else {
                static const char* hex = "0123456789ABCDEF";
                out += '%';
                out += hex[ch >> 4];
                out += hex[ch & 15];
            }
        }
        return out;
    }

    Status Fail(int rc) { return Fail(Failure(db_, rc)); }
    Status Fail(Status s) {
        Close();
        return s;
    }

    Status Step(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) return Failure(db_, rc);
        return {};
    }

    int BindValue(std::int32_t v) {
        sqlite3_bind_int(put_, 2, kInt);
        return sqlite3_bind_int(put_, 3, v);
    }
    int BindValue(float v) {
        sqlite3_bind_int(put_, 2, kFloat);
        return sqlite3_bind_double(put_, 3, static_cast<double>(v));
    }
    int BindValue(const std::string& v) {
        sqlite3_bind_int(put_, 2, kString);
        return sqlite3_bind_text(put_, 3, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    int BindValue(bool v) {
        sqlite3_bind_int(put_, 2, kBool);
        return sqlite3_bind_int(put_, 3, v ? 1 : 0);
    }

    // Reads the whole file once, so that damage shows at open, not mid-game.
    Status QuickCheck() {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &s, nullptr);
        if (rc != SQLITE_OK) return Failure(db_, rc);
        Status result;
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            std::string first = text ? text : "";
            if (first != "ok") {
                result.code = SQLITE_CORRUPT;
                result.message = "integrity check failed: " + first;
                result.damaged = true;
            }
        } else {
            result = Failure(db_, rc);
        }
        sqlite3_finalize(s);
        return result;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
};

// ================================================================ KeyValueFile

namespace {

// Failed writes are tried again after this long, doubling up to the most.
constexpr std::chrono::milliseconds kFirstRetry{50};
constexpr std::chrono::milliseconds kLongestRetry{4000};

}  // namespace

fs::path KeyValueFile::PathInDataDir(const World& world, std::string_view fileName) {
    assert(!world.dataDir().empty() &&
           "the stored settings and the save file need a data directory: set WorldOptions::dataDir "
           "(for the game, engine::DefaultDataDir(\"tumbleroll\"))");
    if (world.dataDir().empty()) {
        Log::Error(
            "no data directory for {}: set WorldOptions::dataDir; values are kept in "
            "memory for this run only",
            fileName);
        return {};
    }
    return world.dataDir() / fileName;
}

KeyValueFile::Durability KeyValueFile::DurabilityIn(const World& world) {
    return world.dataDirIsThrowaway() ? Durability::Throwaway : Durability::Synced;
}

KeyValueFile::KeyValueFile(fs::path path, Durability durability)
    : path_(std::move(path)), durability_(durability), database_(std::make_unique<Database>()) {
    if (!path_.empty()) Open(true);
}

KeyValueFile::~KeyValueFile() {
    if (!failing_) return;
    // One last try: space may have come back since the last failure.
    Retry();
    if (failing_)
        Log::Error("{}: {} change(s) could not be saved ({}); they are lost with this run", path_.string(),
                   unsaved_, FailureSummary());
}

void KeyValueFile::Open(bool loadValues) {
    openOnNextWrite_ = false;
    std::error_code ec;
    fs::create_directories(path_.parent_path(), ec);
    if (ec && !fs::is_directory(path_.parent_path())) {
        Log::Error(
            "cannot make the data directory {}: {}; values are kept in memory for this run "
            "only. Point WorldOptions::dataDir at a writable directory",
            path_.parent_path().string(), ec.message());
        return;
    }
    Status s = database_->Open(path_, durability_);
    if (s.damaged) {
        Recover(s.message);
        return;
    }
    if (!s.ok() && loadValues) {
        // Not writable (a read-only file, directory or disk): keep what it holds.
        const std::string why = s.message;
        s = database_->OpenReadOnly(path_);
        if (s.damaged) {
            Recover(s.message);
            return;
        }
        if (s.ok()) {
            readOnly_ = true;
            Log::Error(
                "{} cannot be written ({}): its values are loaded, and changes are kept in memory "
                "for this run only. Check that the file and its directory are writable",
                path_.string(), why);
            LoadValues();
            database_->Close();
            return;
        }
    }
    if (!s.ok()) {
        Log::Error(
            "cannot open {}: {}; values are kept in memory for this run only. Check that "
            "the file and its directory are writable",
            path_.string(), s.message);
        return;
    }
    if (loadValues) LoadValues();
}

void KeyValueFile::LoadValues() {
    int nonFinite = 0;
    Status s = database_->LoadAll(
        [&](std::string key, StoredValue value) {
            values_.insert_or_assign(std::move(key), std::move(value));
        },
        nonFinite);
    if (nonFinite > 0)
        Log::Error("{}: {} stored number(s) are not finite; they read as the reader's value for absent",
                   path_.string(), nonFinite);
    if (s.damaged) {
        Recover(s.message);
    } else if (!s.ok()) {
        Log::Error(
            "cannot read {}: {}; its values are missing this run, new values are still saved",
            path_.string(), s.message);
    }
}

void KeyValueFile::Recover(std::string_view reason) {
    database_->CloseLeavingFileAsIs();
    std::error_code ec;
    fs::path moved = MoveAside(path_, ec);
    if (moved.empty()) {
        Log::Error(
            "{} is damaged ({}) and could not be moved aside ({}); it is left untouched and "
            "values are kept in memory for this run only. Move or delete the file by hand",
            path_.string(), reason, ec.message());
        return;
    }
    Log::Error("{} is damaged ({}): moved it aside to {} and started a fresh store", path_.string(),
               reason, moved.string());
    Status s = database_->Open(path_, durability_);
    if (!s.ok()) {
        Log::Error(
            "cannot start a fresh store at {}: {}; values are kept in memory for this run "
            "only",
            path_.string(), s.message);
        return;
    }
    if (values_.empty()) return;
    if (Status w = database_->ReplaceAll(values_); !w.ok()) WriteFailed(w.code, w.message, "write the values into", "every key");
}

void KeyValueFile::WriteFailed(int code, const std::string& message, std::string_view what,
                               std::string_view key) {
    const int kind = code & 0xff;
    if (failures_[kind]++ == 0)
        Log::Error(
            "could not {} '{}' in {}: {}; changes are kept in memory and written again when the disk "
            "allows (further failures of this kind are counted, not logged)",
            what, key, path_.string(), message);
    if (!failing_) {
        failing_ = true;
        retryDelay_ = kFirstRetry;
    } else {
        retryDelay_ = std::min(retryDelay_ * 2, kLongestRetry);
    }
    nextRetry_ = std::chrono::steady_clock::now() + retryDelay_;
    database_->Close();
}

std::string KeyValueFile::FailureSummary() const {
    std::string out;
    for (const auto& [kind, count] : failures_) {
        if (!out.empty()) out += ", ";
        out += std::to_string(count) + " failed write(s): " + sqlite3_errstr(kind);
    }
    return out;
}

// Opens the file again and writes everything memory holds (erased keys
// included): the file then matches memory exactly.
void KeyValueFile::Retry() {
    Open(false);
    if (!database_->isOpen()) {
        // Open logged why; keep trying, less often.
        failing_ = true;
        retryDelay_ = std::min(retryDelay_ * 2, kLongestRetry);
        nextRetry_ = std::chrono::steady_clock::now() + retryDelay_;
        return;
    }
    Status s = database_->ReplaceAll(values_);
    if (!s.ok()) {
        if (s.damaged) {
            Recover(s.message);
            return;
        }
        WriteFailed(s.code, s.message, "write again", "every key");
        return;
    }
    database_->Checkpoint();
    Log::Error("{} is writable again: {} change(s) that had failed are saved now ({})", path_.string(), unsaved_,
               FailureSummary());
    failing_ = false;
    unsaved_ = 0;
    failures_.clear();
}

template <class Write>
void KeyValueFile::Commit(std::string_view what, std::string_view key, Write write) {
    if (path_.empty() || readOnly_) return;
    if (failing_) {
        ++unsaved_;
        if (std::chrono::steady_clock::now() >= nextRetry_) {
            Retry();
            DataFilesWritten();
        }
        return;
    }
    // After RemoveFile the memory is the whole truth: nothing to load.
    if (!database_->isOpen() && openOnNextWrite_) Open(false);
    if (!database_->isOpen()) {
        if (!warnedClosed_)
            Log::Error(
                "could not {} '{}': {} is not open; changes are kept in memory for this run "
                "only",
                what, key, path_.string());
        warnedClosed_ = true;
        return;
    }
    Status s = write(*database_);
    if (s.damaged) {
        // The memory already holds the change; the fresh store gets all of it.
        Recover(s.message);
    } else if (!s.ok()) {
        ++unsaved_;
        WriteFailed(s.code, s.message, what, key);
    }
    DataFilesWritten();
}

const StoredValue* KeyValueFile::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void KeyValueFile::Put(std::string_view key, StoredValue value) {
    auto it = values_.find(key);
    if (it == values_.end())
        it = values_.emplace(std::string(key), std::move(value)).first;
    else
        it->second = std::move(value);
    const StoredValue& held = it->second;
    Commit("save", key, [&](Database& db) { return db.Put(key, held); });
}

void KeyValueFile::Erase(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    Commit("delete", key, [&](Database& db) { return db.Erase(key); });
}

void KeyValueFile::EraseAll() {
    values_.clear();
    Commit("delete", "every key", [&](Database& db) { return db.EraseAll(); });
}

void KeyValueFile::RemoveFile() {
    // The values are gone from the file (one commit) before the file goes, so
    // a kill part-way leaves an empty store, never the old one.
    EraseAll();
    if (path_.empty()) return;
    // A file that never opened as a store (damaged and stuck in place, or
    // unreachable) is not ours to delete.
    if (!database_->isOpen()) {
        openOnNextWrite_ = !readOnly_ && !failing_;
        return;
    }
    database_->Close();
    for (const char* suffix : {"-wal", "-shm", ""}) {
        fs::path p = path_;
        p += suffix;
        std::error_code ec;
        fs::remove(p, ec);
        if (ec)
            Log::Error("cannot remove {}: {}; its values are already deleted", p.string(),
                       ec.message());
    }
    openOnNextWrite_ = true;
    DataFilesWritten();
}

}  // namespace engine
