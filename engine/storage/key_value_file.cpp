#include "engine/storage/key_value_file.h"

#include <sqlite3.h>

#include <cassert>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/data_dir.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/storage/damaged_file.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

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
    s.message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    s.damaged = IsDamageCode(code);
    return s;
}

// Resets a statement and drops its bindings when a step is over, so bound
// text never outlives the call that bound it.
class StepScope {
public:
    explicit StepScope(sqlite3_stmt* s) : s_(s) {}
    ~StepScope() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

private:
    sqlite3_stmt* s_;
};

int BindKey(sqlite3_stmt* s, int index, std::string_view key) {
    return sqlite3_bind_text(s, index, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

}  // namespace

// ================================================================ Database

class KeyValueFile::Database {
public:
    ~Database() { Close(); }

    Status Open(const fs::path& path) {
        int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc != SQLITE_OK) return Fail(rc);
        sqlite3_extended_result_codes(db_, 1);
        // Nothing is written to the file until it has passed as a store of
        // ours: a damaged file is set aside exactly as it was found.
        if (Status s = QuickCheck(); !s.ok()) return Fail(s);
        if (Status s = Exec("CREATE TABLE IF NOT EXISTS entries("
                            "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
                            " WITHOUT ROWID");
            !s.ok())
            return Fail(s);
        struct {
            sqlite3_stmt** stmt;
            const char* sql;
        } statements[] = {
            {&put_,
             "INSERT INTO entries(key, kind, value) VALUES(?1, ?2, ?3)"
             " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
            {&erase_, "DELETE FROM entries WHERE key = ?1"},
            {&eraseAll_, "DELETE FROM entries"},
            {&selectAll_, "SELECT key, kind, value FROM entries"},
        };
        for (auto& [stmt, sql] : statements) {
            rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK) {
                Status s = Failure(db_, rc);
                // A database of another shape (someone else's table named
                // entries) is no store of ours either. (A busy or locked
                // file is not damaged: it is left alone.)
                s.damaged = s.damaged || (rc & 0xff) == SQLITE_ERROR;
                return Fail(s);
            }
        }
        // Write-ahead mode: a commit is one append, and a killed process never
        // leaves a half-written store. NORMAL sync keeps every commit through
        // a crash of the game (not a power cut) at a fraction of the cost.
        if (Status s = Exec("PRAGMA journal_mode=WAL"); !s.ok()) return Fail(s);
        if (Status s = Exec("PRAGMA synchronous=NORMAL"); !s.ok()) return Fail(s);
        return {};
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
    template <class Row>
    Status LoadAll(Row row) {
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
                case kFloat:
                    // The database keeps a not-a-number as NULL.
                    row(std::move(key),
                        StoredValue(
                            sqlite3_column_type(selectAll_, 2) == SQLITE_NULL
                                ? std::numeric_limits<float>::quiet_NaN()
                                : static_cast<float>(sqlite3_column_double(selectAll_, 2))));
                    break;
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

private:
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

KeyValueFile::KeyValueFile(fs::path path)
    : path_(std::move(path)), database_(std::make_unique<Database>()) {
    if (!path_.empty()) Open(true);
}

KeyValueFile::~KeyValueFile() = default;

void KeyValueFile::Open(bool loadValues) {
    openOnNextWrite_ = false;
    std::error_code ec;
    fs::create_directories(path_.parent_path(), ec);
    if (ec) {
        Log::Error(
            "cannot make the data directory {}: {}; values are kept in memory for this run "
            "only. Point WorldOptions::dataDir at a writable directory",
            path_.parent_path().string(), ec.message());
        return;
    }
    Status s = database_->Open(path_);
    if (s.damaged) {
        Recover(s.message);
        return;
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
    Status s = database_->LoadAll([&](std::string key, StoredValue value) {
        values_.insert_or_assign(std::move(key), std::move(value));
    });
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
    Status s = database_->Open(path_);
    if (!s.ok()) {
        Log::Error(
            "cannot start a fresh store at {}: {}; values are kept in memory for this run "
            "only",
            path_.string(), s.message);
        return;
    }
    WriteAllValues();
}

// Puts every value held in memory into a fresh store, so nothing the game
// knows is lost with the damaged file.
void KeyValueFile::WriteAllValues() {
    if (values_.empty()) return;
    Status s = database_->Exec("BEGIN");
    for (const auto& [key, value] : values_) {
        if (!s.ok()) break;
        s = database_->Put(key, value);
    }
    if (s.ok()) s = database_->Exec("COMMIT");
    if (!s.ok()) {
        database_->Exec("ROLLBACK");
        Log::Error(
            "cannot write the values into the fresh store {}: {}; they are kept in memory "
            "for this run only",
            path_.string(), s.message);
    }
}

template <class Write>
void KeyValueFile::Commit(std::string_view what, std::string_view key, Write write) {
    if (path_.empty()) return;
    // After RemoveFile the memory is the whole truth: nothing to load.
    if (!database_->isOpen() && openOnNextWrite_) Open(false);
    if (!database_->isOpen()) {
        Log::Error(
            "could not {} '{}': {} is not open; the change is kept in memory for this run "
            "only",
            what, key, path_.string());
        return;
    }
    Status s = write(*database_);
    if (s.damaged) {
        // The memory already holds the change; the fresh store gets all of it.
        Recover(s.message);
    } else if (!s.ok()) {
        Log::Error("could not {} '{}' in {}: {}; the change is kept in memory for this run only",
                   what, key, path_.string(), s.message);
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
        openOnNextWrite_ = true;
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
