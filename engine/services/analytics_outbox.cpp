/*
 * Keeps analytics events in a small SQLite file until the uploader takes them out, with a vector
 * in memory as the fallback when no file can be used. Appending stamps an event with an id and a
 * time, inserts it and trims the oldest rows in one transaction, then logs it and keeps a copy for
 * this run. Queries go to the file while it is open, and otherwise to that vector or to an empty
 * answer. The uploader's own connection deletes rows and adds to the counters in the same file, so
 * results can change between two calls.
 */
#include "engine/services/analytics_outbox.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <system_error>
#include <utility>

#include "engine/core/data_dir.h"
#include "engine/core/log.h"
#include "engine/storage/damaged_file.h"
#include "engine/storage/sqlite_step.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::int64_t SystemUtcMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// With extended result codes the low byte holds the primary code, so every kind of corruption
// matches: SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

using sqlite::BindText;
using sqlite::StepScope;
std::string Text(sqlite3_stmt* s, int column) { return sqlite::ColumnText(s, column); }

// The uploader creates the same tables, since either side may open the file first; change both
// together. IF NOT EXISTS leaves an existing table as it is. AUTOINCREMENT keeps a sequence from
// being used again after its row is deleted, which matters because set_aside is keyed by the same
// number.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events("
    " sequence INTEGER PRIMARY KEY AUTOINCREMENT,"
    " id TEXT NOT NULL UNIQUE,"
    " service TEXT NOT NULL, kind TEXT NOT NULL, status TEXT NOT NULL, name TEXT NOT NULL,"
    " parameter TEXT NOT NULL, value INTEGER, time_ms INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS counters("
    " name TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS set_aside("
    " sequence INTEGER PRIMARY KEY, id TEXT NOT NULL, service TEXT NOT NULL, kind TEXT NOT NULL,"
    " status TEXT NOT NULL, name TEXT NOT NULL, parameter TEXT NOT NULL, value INTEGER,"
    " time_ms INTEGER NOT NULL, reason TEXT NOT NULL);";

}  // namespace

// ================================================================ Database

class AnalyticsOutbox::Database {
public:
    // A normal close lets SQLite fold the write-ahead log into the main file when this is the last
    // connection.
    ~Database() { Close(); }

    // SQLITE_OK, or the failing code with message set. A throwaway outbox
    // (in a data directory the process made for one run and removes at
    // exit) never syncs to disk.
    int Open(const fs::path& path, bool throwaway, std::string& message) {
        // SQLite usually hands back a handle even when opening fails, so the failure path below
        // still has to close it.
        int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            // The uploader writes from its own connection; a short wait
            // rides out its commits instead of failing an append.
            sqlite3_busy_timeout(db_, 1000);
            // The check comes before anything is written, so a damaged file is found while it is
            // still untouched.
            rc = QuickCheck(message);
        }
        // Write-ahead mode first, so that even making the tables costs no
        // sync: a commit is one append that survives the game being killed.
        if (rc == SQLITE_OK && throwaway) rc = Exec("PRAGMA synchronous=OFF");
        if (rc == SQLITE_OK) rc = Exec("PRAGMA journal_mode=WAL");
        // In write-ahead mode NORMAL syncs at checkpoints and not at each commit: a power cut may
        // lose the newest events but does not corrupt the file.
        if (rc == SQLITE_OK && !throwaway) rc = Exec("PRAGMA synchronous=NORMAL");
        if (rc == SQLITE_OK) rc = Exec(kSchema);
        // Prepared after the schema has run, because preparing a statement fails while its table
        // does not exist. The first failure ends the loop and leaves the later pointers null.
        struct {
            sqlite3_stmt** stmt;
            const char* sql;
        } statements[] = {
            {&insert_,
             "INSERT INTO events(id, service, kind, status, name, parameter, value, time_ms)"
             " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"},
            {&oldest_, "SELECT min(sequence) FROM events"},
            {&count_, "SELECT count(*) FROM events"},
            {&dropOldest_,
             "DELETE FROM events WHERE sequence IN"
             " (SELECT sequence FROM events ORDER BY sequence LIMIT ?1)"},
            {&addCounter_,
             "INSERT INTO counters(name, value) VALUES(?1, ?2)"
             " ON CONFLICT(name) DO UPDATE SET value = value + excluded.value"},
            {&counter_, "SELECT value FROM counters WHERE name = ?1"},
            {&pending_,
             "SELECT sequence, id, service, kind, status, name, parameter, value, time_ms"
             " FROM events ORDER BY sequence LIMIT ?1"},
            {&setAside_,
             "SELECT sequence, id, service, kind, status, name, parameter, value, time_ms, reason"
             " FROM set_aside ORDER BY sequence"},
        };
        for (auto& [stmt, sql] : statements) {
            if (rc != SQLITE_OK) break;
            rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        }
        if (rc != SQLITE_OK) {
            // A message from QuickCheck is kept, since SQLite itself reports no error in that
            // case. The text has to be read before Close() drops the handle.
            if (message.empty()) message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            Close(/*checkpoint=*/false);
        }
        return rc;
    }

    // Can be called repeatedly: the pointers are nulled, and finalizing a null statement does
    // nothing. The constructor relies on this when it opens the same object a second time.
    // Statements go first, because sqlite3_close refuses a connection that still has some.
    void Close(bool checkpoint = true) {
        for (sqlite3_stmt** s :
             {&insert_, &oldest_, &count_, &dropOldest_, &addCounter_, &counter_, &pending_, &setAside_}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        // A damaged file is set aside exactly as it was found.
        if (db_ && !checkpoint) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

    bool isOpen() const { return db_ != nullptr; }
    const char* Error() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }

    // Inserts the event and gives it its sequence; then drops the oldest
    // events past capacity, in the same transaction.
    int Insert(AnalyticsEvent& e, std::int64_t capacity) {
        // IMMEDIATE takes the write lock at the start, so waiting for the uploader happens here
        // and not halfway through. On failure the event's sequence is still 0.
        int rc = Exec("BEGIN IMMEDIATE");
        if (rc != SQLITE_OK) return rc;
        {
            StepScope scope(insert_);
            BindText(insert_, 1, e.id);
            BindText(insert_, 2, e.service);
            BindText(insert_, 3, e.kind);
            BindText(insert_, 4, e.status);
            BindText(insert_, 5, e.name);
            BindText(insert_, 6, e.parameter);
            // A missing value is stored as NULL, which keeps it apart from a real 0.
            if (e.value)
                sqlite3_bind_int64(insert_, 7, *e.value);
            else
                sqlite3_bind_null(insert_, 7);
            sqlite3_bind_int64(insert_, 8, e.timeMs);
            rc = sqlite3_step(insert_);
        }
        if (rc == SQLITE_DONE) {
            e.sequence = sqlite3_last_insert_rowid(db_);
            rc = TrimTo(e.sequence, capacity);
        }
        if (rc == SQLITE_OK || rc == SQLITE_DONE) rc = Exec("COMMIT");
        // Undoes the insert, the trimming and the dropped counter together.
        if (rc != SQLITE_OK) Exec("ROLLBACK");
        return rc;
    }

    std::int64_t Count() {
        StepScope scope(count_);
        return sqlite3_step(count_) == SQLITE_ROW ? sqlite3_column_int64(count_, 0) : 0;
    }

    std::int64_t Counter(const char* name) {
        StepScope scope(counter_);
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so the name must live until
        // the step is done; the callers pass literals.
        sqlite3_bind_text(counter_, 1, name, -1, SQLITE_STATIC);
        return sqlite3_step(counter_) == SQLITE_ROW ? sqlite3_column_int64(counter_, 0) : 0;
    }

    std::vector<AnalyticsEvent> Pending(std::size_t limit) {
        StepScope scope(pending_);
        // LIMIT takes a signed 64-bit number. The default limit, SIZE_MAX, does not fit on a
        // 64-bit build and becomes INT64_MAX.
        sqlite3_bind_int64(pending_, 1,
                           limit > static_cast<std::size_t>(INT64_MAX)
                               ? INT64_MAX
                               : static_cast<std::int64_t>(limit));
        return Rows(pending_, nullptr);
    }

    std::vector<AnalyticsEvent> SetAside(std::vector<std::string>* reasons) {
        StepScope scope(setAside_);
        return Rows(setAside_, reasons);
    }

    // Shared by both queries, which must select these nine columns in this order. Column 9, the
    // reason, exists only in the set_aside query, so Pending() passes null for the reasons.
    static std::vector<AnalyticsEvent> Rows(sqlite3_stmt* s, std::vector<std::string>* reasons) {
        std::vector<AnalyticsEvent> out;
        while (sqlite3_step(s) == SQLITE_ROW) {
            AnalyticsEvent e;
            e.sequence = sqlite3_column_int64(s, 0);
            e.id = Text(s, 1);
            e.service = Text(s, 2);
            e.kind = Text(s, 3);
            e.status = Text(s, 4);
            e.name = Text(s, 5);
            e.parameter = Text(s, 6);
            if (sqlite3_column_type(s, 7) != SQLITE_NULL)
                e.value = static_cast<std::int32_t>(sqlite3_column_int64(s, 7));
            e.timeMs = sqlite3_column_int64(s, 8);
            if (reasons) reasons->push_back(Text(s, 9));
            out.push_back(std::move(e));
        }
        return out;
    }

private:
    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    // Events never outnumber (newest - oldest + 1), so the exact count is
    // only taken when that bound passes capacity.
    int TrimTo(std::int64_t newest, std::int64_t capacity) {
        std::int64_t oldest = newest;
        {
            StepScope scope(oldest_);
            if (sqlite3_step(oldest_) == SQLITE_ROW) oldest = sqlite3_column_int64(oldest_, 0);
        }
        if (newest - oldest + 1 <= capacity) return SQLITE_OK;
        // Usually 1, but more after the capacity was lowered: 10 events with capacity 4 drop 6 at
        // once.
        std::int64_t excess = Count() - capacity;
        if (excess <= 0) return SQLITE_OK;
        int rc;
        {
            StepScope scope(dropOldest_);
            sqlite3_bind_int64(dropOldest_, 1, excess);
            rc = sqlite3_step(dropOldest_);
        }
        if (rc != SQLITE_DONE) return rc;
        // Runs inside Insert()'s transaction, so the counter and the deleted rows agree.
        StepScope scope(addCounter_);
        sqlite3_bind_text(addCounter_, 1, "dropped", -1, SQLITE_STATIC);
        sqlite3_bind_int64(addCounter_, 2, excess);
        rc = sqlite3_step(addCounter_);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // A sound file gives one row saying "ok"; otherwise the first row describes a fault and is
    // turned into SQLITE_CORRUPT. A file that is not a database fails with SQLite's own code,
    // which passes through with the message left empty.
    int QuickCheck(std::string& message) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) {
                std::string first = Text(s, 0);
                rc = SQLITE_OK;
                if (first != "ok") {
                    rc = SQLITE_CORRUPT;
                    message = "integrity check failed: " + first;
                }
            }
        }
        sqlite3_finalize(s);
        return rc;
    }

    // The statements belong to this connection, and all are null while it is closed.
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* oldest_ = nullptr;
    sqlite3_stmt* count_ = nullptr;
    sqlite3_stmt* dropOldest_ = nullptr;
    sqlite3_stmt* addCounter_ = nullptr;
    sqlite3_stmt* counter_ = nullptr;
    sqlite3_stmt* pending_ = nullptr;
    sqlite3_stmt* setAside_ = nullptr;
};

// ================================================================ AnalyticsOutbox

AnalyticsOutbox::AnalyticsOutbox(World& world)
    : database_(std::make_unique<Database>()), clock_(SystemUtcMilliseconds) {
    // The clock is mixed in as well, because the standard lets random_device be a deterministic
    // generator, and equal seeds would repeat the ids of an earlier run.
    std::random_device entropy;
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy(),
                       static_cast<unsigned>(SystemUtcMilliseconds())};
    ids_.seed(seed);

    // The Database object exists but is never opened, so isOpen() stays false and the other
    // methods use memory. path_ stays empty.
    if (world.dataDir().empty()) {
        Log::Info("analytics: no data directory; events are kept in memory for this run only");
        return;
    }
    path_ = world.dataDir() / "analytics.db";
    std::error_code ec;
    // An error here is not handled on its own: opening the file then fails and is reported below.
    fs::create_directories(path_.parent_path(), ec);
    std::string message;
    int rc = database_->Open(path_, world.dataDirIsThrowaway(), message);
    if (IsDamage(rc)) {
        // The failed Open() has already closed the file, so nothing here holds it while it is
        // moved.
        fs::path moved = MoveAside(path_, ec);
        if (moved.empty()) {
            Log::Error(
                "{} is damaged ({}) and could not be moved aside ({}); analytics events are "
                "kept in memory for this run only. Move or delete the file by hand",
                path_.string(), message, ec.message());
            return;
        }
        Log::Error("{} is damaged ({}): moved it aside to {} and started a fresh outbox",
                   path_.string(), message, moved.string());
        message.clear();
        // One more try on the now free path. If it fails too, the next check reports it and the
        // run goes on in memory.
        rc = database_->Open(path_, world.dataDirIsThrowaway(), message);
    }
    if (rc != SQLITE_OK)
        Log::Error(
            "cannot open the analytics outbox {}: {}; events are kept in memory for this run "
            "only. Check that the file and its directory are writable",
            path_.string(), message);
}

// Defined here because unique_ptr needs the complete Database type to delete it, and the header
// only declares it.
AnalyticsOutbox::~AnalyticsOutbox() = default;

AnalyticsOutbox& AnalyticsOutbox::Current() {
    return World::Current().Subsystem<AnalyticsOutbox>();
}

void AnalyticsOutbox::SetClock(std::function<std::int64_t()> utcMilliseconds) {
    // Calling an empty std::function throws, so clock_ is kept callable at all times.
    clock_ = utcMilliseconds ? std::move(utcMilliseconds) : SystemUtcMilliseconds;
}

std::string AnalyticsOutbox::NewId() {
    // Two 64-bit draws of 16 zero-padded digits each make 32 characters, plus the terminating
    // null. A draw of 255 gives 00000000000000ff.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(ids_()),
                  static_cast<unsigned long long>(ids_()));
    return text;
}

// Any id, time or sequence set by the caller is overwritten. The returned reference points into
// recorded_, so a later Append() may leave it dangling when the vector grows; copy the event to
// keep it.
const AnalyticsEvent& AnalyticsOutbox::Append(AnalyticsEvent event) {
    event.id = NewId();
    event.timeMs = clock_();
    event.sequence = 0;
    if (database_->isOpen()) {
        if (int rc = database_->Insert(event, capacity_); rc != SQLITE_OK)
            Log::Error("could not write the analytics event '{}' to {}: {}; it is kept in "
                       "memory for this run only",
                       event.name, path_.string(), database_->Error());
        else
            DataFilesWritten();
    }
    // Without a sequence from the file the event continues the run's own numbering: after event 41
    // it becomes 42, and a run with no file starts at 1.
    if (event.sequence == 0) event.sequence = nextSequence_;
    nextSequence_ = event.sequence + 1;

    // Each part brings its own leading space, so empty parts leave no gap: parameter "coins" with
    // value 5 logs as "event coins=5: name".
    std::string detail = event.status.empty() ? "" : " " + event.status;
    if (!event.parameter.empty()) detail += " " + event.parameter;
    if (event.value) detail += "=" + std::to_string(*event.value);
    Log::Info("analytics {} {}{}: {}", event.service, event.kind, detail, event.name);
    recorded_.push_back(std::move(event));
    return recorded_.back();
}

// Without a file the events of this run stand in for the queue. With one open, an event that could
// not be written appears in Recorded() but not here.
std::vector<AnalyticsEvent> AnalyticsOutbox::Pending(std::size_t limit) const {
    if (!database_->isOpen()) {
        std::size_t n = std::min(limit, recorded_.size());
        return std::vector<AnalyticsEvent>(recorded_.begin(),
                                           recorded_.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return database_->Pending(limit);
}

// In memory nothing is ever removed, so this equals the number of events appended in this run.
std::int64_t AnalyticsOutbox::PendingCount() const {
    return database_->isOpen() ? database_->Count() : static_cast<std::int64_t>(recorded_.size());
}

// The uploader adds to this counter under the same name; until its first delivery there is no row
// and the result is 0.
std::int64_t AnalyticsOutbox::DeliveredCount() const {
    return database_->isOpen() ? database_->Counter("delivered") : 0;
}

std::vector<AnalyticsEvent> AnalyticsOutbox::SetAside() const {
    return database_->isOpen() ? database_->SetAside(nullptr) : std::vector<AnalyticsEvent>{};
}

// Runs the same ordered query as SetAside() and discards the events.
std::vector<std::string> AnalyticsOutbox::SetAsideReasons() const {
    std::vector<std::string> reasons;
    if (database_->isOpen()) database_->SetAside(&reasons);
    return reasons;
}

std::int64_t AnalyticsOutbox::DroppedCount() const {
    return database_->isOpen() ? database_->Counter("dropped") : 0;
}

}  // namespace engine
