/*
 * Runs a worker thread that drains the outbox file through its own SQLite connection. Each round
 * reads the oldest rows, sets aside those that fail a local check, posts the rest as one body and
 * deletes what the server took. A refused batch is halved until the bad row stands alone, while
 * other failures keep the rows and lengthen the wait. The public object only sets flags and reads
 * atomic counters; its destructor signals the worker and joins it before the shared state goes
 * away.
 */
#include "engine/services/analytics_uploader.h"

#include <curl/curl.h>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/curl/curl_api.h"
#include "engine/services/curl/curl_transfer.h"
#include "engine/services/curl/http_library.h"
#include "engine/storage/sqlite_step.h"

namespace engine {

namespace {

// The value is wider here than in AnalyticsEvent, so that Fault() sees a number outside 32 bits
// instead of a wrapped one.
struct Row {
    std::int64_t sequence = 0;
    std::string id, service, kind, status, name, parameter;
    std::optional<std::int64_t> value;
    std::int64_t timeMs = 0;
};

// Post() can give any of these. Send() deals with RefusedContent itself and never returns it, and
// its Accepted also covers rows that went to SetAside().
enum class Answer { Accepted, RefusedContent, RefusedTable, Retry, Stopped };

// ClickHouse's codes for a row it cannot read or store: a parse or type
// fault of the data, not of the server.
bool IsContentCode(int code) {
    // Listing a code here means events refused with it leave the queue. Any other code, and the -1
    // for no code, falls through to a retry that keeps them.
    switch (code) {
        case 6: case 26: case 27: case 32: case 38: case 41: case 53: case 69: case 70:
        case 72: case 117: case 130: case 131: case 321:
            return true;
        default:
            return false;
    }
}

// The first "Code: N" of a ClickHouse error body, or -1.
int CodeOf(const std::string& body) {
    // The 6 skips "Code: " itself, and atoi stops at the first character that is not a digit:
    // "Code: 27. Cannot parse" gives 27.
    auto at = body.find("Code: ");
    if (at == std::string::npos) return -1;
    return std::atoi(body.c_str() + at + 6);
}

// Keeps log lines and stored reasons short. Without a newline, find gives npos and substr takes
// the whole text.
std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() > 200) line.resize(200);
    return line;
}

std::string Text(sqlite3_stmt* s, int i) { return sqlite::ColumnText(s, i); }

}  // namespace

// path and options are set before the thread starts and only read afterwards. db, tableFaultLogged
// and jitter are used by the worker thread alone while it runs.
struct AnalyticsUploader::Worker {
    std::filesystem::path path;
    AnalyticsUploadOptions options;
    sqlite3* db = nullptr;

    std::mutex mutex;
    std::condition_variable wake;
    // stop and woken are guarded by the mutex, because Sleep() tests them as its wait condition.
    bool stop = false;
    bool woken = false;
    // The same signal as stop, but readable without the lock: by the main loop and, through the
    // pointer given to the transfer options, during a request.
    std::atomic<bool> stopping{false};
    std::atomic<std::int64_t> deliveredCount{0}, setAsideCount{0}, failureCount{0};
    std::atomic<bool> isIdle{false};
    // Set at the first table refusal and cleared by the next accepted batch, so a fault that comes
    // back later is logged again.
    bool tableFaultLogged = false;
    std::mt19937 jitter{std::random_device{}()};
    std::thread thread;

    // Runs after the thread was joined. If the worker never started, db is null and closing it
    // does nothing.
    ~Worker() { sqlite3_close(db); }

    // Waits up to `time` or until woken or stopped; false when stopping.
    bool Sleep(std::chrono::milliseconds time) {
        // The condition is tested before waiting, so a Wake() that came during a request is not
        // lost: the next Sleep() returns at once. Several wakes count as one, and a wake also cuts
        // a backoff short.
        std::unique_lock lock(mutex);
        wake.wait_for(lock, time, [&] { return stop || woken; });
        woken = false;
        return !stop;
    }

    bool Open() {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            Log::Error("analytics upload: cannot open {}: {}", path.string(), db ? sqlite3_errmsg(db) : "no memory");
            return false;
        }
        // The game writes to this file from its own connection. Waiting for its lock holds up only
        // this thread, so the limit can be longer than the outbox's one second.
        sqlite3_busy_timeout(db, 5000);
        const char* schema =
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
            "CREATE TABLE IF NOT EXISTS events("
            " sequence INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
            " service TEXT NOT NULL, kind TEXT NOT NULL, status TEXT NOT NULL, name TEXT NOT NULL,"
            " parameter TEXT NOT NULL, value INTEGER, time_ms INTEGER NOT NULL);"
            "CREATE TABLE IF NOT EXISTS counters(name TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
            "CREATE TABLE IF NOT EXISTS set_aside("
            " sequence INTEGER PRIMARY KEY, id TEXT NOT NULL, service TEXT NOT NULL, kind TEXT NOT NULL,"
            " status TEXT NOT NULL, name TEXT NOT NULL, parameter TEXT NOT NULL, value INTEGER,"
            " time_ms INTEGER NOT NULL, reason TEXT NOT NULL);";
        if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
            Log::Error("analytics upload: cannot prepare {}: {}", path.string(), sqlite3_errmsg(db));
            return false;
        }
        return true;
    }

    // If the statement cannot be prepared the list is empty, and Run() sleeps and looks again.
    std::vector<Row> Oldest(std::size_t n) {
        std::vector<Row> rows;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT sequence, id, service, kind, status, name, parameter, value, time_ms"
                               " FROM events ORDER BY sequence LIMIT ?1",
                               -1, &s, nullptr) != SQLITE_OK)
            return rows;
        sqlite3_bind_int64(s, 1, static_cast<sqlite3_int64>(n));
        while (sqlite3_step(s) == SQLITE_ROW) {
            Row r;
            r.sequence = sqlite3_column_int64(s, 0);
            r.id = Text(s, 1);
            r.service = Text(s, 2);
            r.kind = Text(s, 3);
            r.status = Text(s, 4);
            r.name = Text(s, 5);
            r.parameter = Text(s, 6);
            if (sqlite3_column_type(s, 7) != SQLITE_NULL) r.value = sqlite3_column_int64(s, 7);
            r.timeMs = sqlite3_column_int64(s, 8);
            rows.push_back(std::move(r));
        }
        sqlite3_finalize(s);
        return rows;
    }

    bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Removes delivered rows and counts them, in one commit.
    void Delivered(const std::vector<Row>& rows) {
        // From here ok carries the first failure: later steps are skipped and the transaction is
        // rolled back, so rows are never removed without being counted.
        bool ok = Exec("BEGIN IMMEDIATE");
        sqlite3_stmt* del = nullptr;
        ok = ok && sqlite3_prepare_v2(db, "DELETE FROM events WHERE sequence = ?1", -1, &del, nullptr) == SQLITE_OK;
        for (const Row& r : rows) {
            if (!ok) break;
            sqlite3_bind_int64(del, 1, r.sequence);
            // An event the outbox dropped during the request matches no row, yet the step still
            // ends in SQLITE_DONE. It counts as delivered, since the server has it.
            ok = sqlite3_step(del) == SQLITE_DONE;
            // A stepped statement must be reset before the next sequence can be bound.
            sqlite3_reset(del);
        }
        sqlite3_finalize(del);
        std::string count = "INSERT INTO counters(name, value) VALUES('delivered', " + std::to_string(rows.size()) +
                            ") ON CONFLICT(name) DO UPDATE SET value = value + excluded.value";
        ok = ok && Exec(count.c_str()) && Exec("COMMIT");
        if (!ok) {
            // The error text is read before the rollback, which would replace it.
            Log::Error("analytics upload: cannot mark {} delivered events in {}: {}; they will be sent again",
                       rows.size(), path.string(), sqlite3_errmsg(db));
            Exec("ROLLBACK");
            return;
        }
        deliveredCount += static_cast<std::int64_t>(rows.size());
    }

    // Moves one event out of the queue so that it cannot block the ones behind it. The copy is
    // made inside SQL from the stored row, not from r, so it keeps exactly what the file held. If
    // any step fails, the rollback leaves the event in the queue and a later round meets it again.
    void SetAside(const Row& r, const std::string& reason) {
        bool ok = Exec("BEGIN IMMEDIATE");
        sqlite3_stmt* s = nullptr;
        ok = ok && sqlite3_prepare_v2(db,
                                      "INSERT OR REPLACE INTO set_aside(sequence, id, service, kind, status, name,"
                                      " parameter, value, time_ms, reason) SELECT sequence, id, service, kind,"
                                      " status, name, parameter, value, time_ms, ?2 FROM events WHERE sequence = ?1",
                                      -1, &s, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_bind_int64(s, 1, r.sequence);
            sqlite3_bind_text(s, 2, reason.c_str(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(s) == SQLITE_DONE;
        }
        sqlite3_finalize(s);
        std::string del = "DELETE FROM events WHERE sequence = " + std::to_string(r.sequence);
        ok = ok && Exec(del.c_str()) && Exec("COMMIT");
        if (!ok) {
            Exec("ROLLBACK");
            return;
        }
        ++setAsideCount;
        Log::Error("analytics upload: set aside event {} '{}' ({})", r.sequence, r.name, reason);
    }

    // Why a row cannot be sent as it is, or empty.
    static std::string Fault(const Row& r) {
        // For example 3000000000 is above 2147483647 and is set aside without being sent.
        if (r.value && (*r.value < INT32_MIN || *r.value > INT32_MAX)) return "value outside the 32-bit range";
        for (const std::string* t : {&r.id, &r.service, &r.kind, &r.status, &r.name, &r.parameter})
            if (!ValidText(*t)) return "text that is not clean UTF-8 or is too long";
        if (r.id.size() != 32) return "an id that is not 32 hex digits";
        if (r.timeMs <= 0) return "no time";
        return {};
    }

    // Covers the half-open range [from, to), one JSON object per line as JSONEachRow expects.
    static std::string Body(const std::vector<Row>& rows, std::size_t from, std::size_t to) {
        std::string body;
        for (std::size_t i = from; i < to; ++i) {
            const Row& r = rows[i];
            // has_value separates a missing value (0 with has_value 0) from a real zero (0 with
            // has_value 1). time is in whole seconds: 1700000000123 ms becomes 1700000000, and
            // time_ms keeps the rest.
            nlohmann::json j = {
                {"event_id", r.id},           {"sequence", r.sequence},
                {"service", r.service},       {"kind", r.kind},
                {"status", r.status},         {"name", r.name},
                {"parameter", r.parameter},   {"value", r.value.value_or(0)},
                {"has_value", r.value ? 1 : 0}, {"time", r.timeMs / 1000},
                {"time_ms", r.timeMs},
            };
            body += j.dump();
            body += '\n';
        }
        return body;
    }

    // Makes one request and sorts the outcome. On return reply holds the server's body or, for a
    // retry after a transfer, a short reason for the log.
    Answer Post(const std::string& body, std::string& reply) {
        const CurlApi& api = *Curl();  // loaded: the worker runs only once the library started
        CURL* curl = api.easy_init();
        if (!curl) return Answer::Retry;
        char* query = api.easy_escape(curl, ("INSERT INTO " + options.table + " FORMAT JSONEachRow").c_str(), 0);
        std::string url = options.url;
        // The statement travels in the URL and the rows in the body. A URL that already has
        // parameters, such as one ending in "?a=1", gets "&query=" instead of "?query=".
        url += (url.find('?') == std::string::npos ? "?query=" : "&query=");
        url += query ? query : "";
        api.free(query);
        struct curl_slist* headers = nullptr;
        // Replaces the form content type that libcurl sends with a POST by default. The list
        // copies each string, so the temporaries below may go, but the list itself must last until
        // the transfer ends.
        headers = api.slist_append(headers, "Content-Type: text/plain");
        if (!options.user.empty()) headers = api.slist_append(headers, ("X-ClickHouse-User: " + options.user).c_str());
        if (!options.password.empty())
            headers = api.slist_append(headers, ("X-ClickHouse-Key: " + options.password).c_str());
        // The plus sign turns the lambda into a plain function pointer, which a variadic setopt
        // call needs.
        auto onBody = +[](char* data, size_t size, size_t count, void* user) -> size_t {
            auto* out = static_cast<std::string*>(user);
            // Stores at most 65536 bytes: with 65000 held, a chunk of 1000 adds 536. The full size
            // is still returned, because libcurl aborts the transfer when a callback reports less.
            if (out->size() < 65536) out->append(data, std::min<std::size_t>(size * count, 65536 - out->size()));
            return size * count;
        };
        SetCommonTransferOptions(curl, url.c_str(), options.connectTimeout, options.requestTimeout, &stopping);
        api.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // libcurl keeps this pointer without copying, so body must stay alive until easy_perform
        // returns.
        api.easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
        api.easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
        CURLcode code = api.easy_perform(curl);
        long status = 0;
        api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        api.slist_free_all(headers);
        api.easy_cleanup(curl);
        // Tested first, because an aborted transfer also shows up as a curl error and would be
        // taken for a retry. Even a 200 is ignored at this point; the rows stay and go out again
        // in a later run.
        if (stopping) return Answer::Stopped;
        if (code != CURLE_OK) {
            reply = api.easy_strerror(code);
            return Answer::Retry;
        }
        if (status == 200) return Answer::Accepted;
        if (status == 400 || status == 404) return Answer::RefusedTable;
        // A 500 without a listed code is treated as trouble of the server, so no event is blamed
        // for it.
        if (status == 500 && IsContentCode(CodeOf(reply))) return Answer::RefusedContent;
        reply = "HTTP " + std::to_string(status) + ": " + FirstLine(reply);
        return Answer::Retry;
    }

    // Sends rows[from, to); splits a batch refused for its content until the
    // refused rows are found and set aside. Retry when the server cannot take
    // it now (nothing of the range was lost).
    Answer Send(const std::vector<Row>& rows, std::size_t from, std::size_t to, std::string& why) {
        std::string reply;
        Answer a = Post(Body(rows, from, to), reply);
        if (a == Answer::Accepted) {
            Delivered(std::vector<Row>(rows.begin() + static_cast<std::ptrdiff_t>(from),
                                       rows.begin() + static_cast<std::ptrdiff_t>(to)));
            return a;
        }
        if (a == Answer::RefusedContent) {
            if (to - from == 1) {
                SetAside(rows[from], "refused by the server: " + FirstLine(reply));
                return Answer::Accepted;
            }
            std::size_t mid = from + (to - from) / 2;
            Answer left = Send(rows, from, mid, why);
            // The right half is not tried when the left could not be sent. Parts accepted earlier
            // have already been handed to Delivered(), one range at a time, so a later round need
            // not start over.
            if (left != Answer::Accepted) return left;
            return Send(rows, mid, to, why);
        }
        // For a table refusal reply is still the whole body; for a retry Post() has already
        // shortened it.
        why = a == Answer::RefusedTable ? FirstLine(reply) : reply;
        return a;
    }

    void Run() {
        // If the file cannot be opened or prepared the thread ends here, and this uploader sends
        // nothing.
        if (!Open()) return;
        std::chrono::milliseconds backoff = options.firstBackoff;
        while (!stopping) {
            std::vector<Row> rows = Oldest(options.batchSize);
            std::vector<Row> clean;
            for (Row& r : rows) {
                std::string fault = Fault(r);
                if (fault.empty())
                    clean.push_back(std::move(r));
                else
                    SetAside(r, fault);
            }
            // Reached when nothing was read or every row was set aside; only the first case counts
            // as idle.
            if (clean.empty()) {
                isIdle = rows.empty();
                if (!Sleep(options.idleInterval)) return;
                continue;
            }
            isIdle = false;
            std::string why;
            Answer a = Send(clean, 0, clean.size(), why);
            if (a == Answer::Stopped) return;
            if (a == Answer::Accepted) {
                // Success goes straight on to the next batch without sleeping, so a backlog drains
                // quickly.
                backoff = options.firstBackoff;
                tableFaultLogged = false;
                continue;
            }
            ++failureCount;
            if (a == Answer::RefusedTable && !tableFaultLogged) {
                Log::Error("analytics upload: the server refuses the table {}: {}; events are kept. "
                           "Create it with tools/analytics-schema.sql",
                           options.table, why);
                tableFaultLogged = true;
            } else if (a == Answer::Retry) {
                Log::Info("analytics upload: {} events wait: {}", clean.size(), why);
            }
            // Exponential backoff with jitter (between half and the whole step).
            std::uniform_int_distribution<long long> spread(backoff.count() / 2, backoff.count());
            if (!Sleep(std::chrono::milliseconds(spread(jitter)))) return;
            // With the defaults the steps are 1 s, 2 s, 4 s and so on up to 256 s, then 300 s, as
            // 512 s is over the limit. The first wait is therefore 500 to 1000 ms.
            backoff = std::min(backoff * 2, options.longestBackoff);
        }
    }
};

AnalyticsUploader::AnalyticsUploader(std::filesystem::path outbox, AnalyticsUploadOptions options)
    : worker_(std::make_unique<Worker>()) {
    worker_->path = std::move(outbox);
    worker_->options = std::move(options);
    // An outbox without a file has an empty path. Each early return leaves the thread unstarted,
    // which the destructor allows for, and the counters stay at zero.
    if (worker_->options.url.empty() || worker_->path.empty()) return;
    if (!HttpLibraryStarted()) {
        Log::Error("analytics upload: the HTTP library did not start; events stay in the outbox");
        return;
    }
    // Started last, once path and options are in place. The raw pointer stays valid because the
    // destructor joins the thread before worker_ is released.
    worker_->thread = std::thread([w = worker_.get()] { w->Run(); });
}

AnalyticsUploader::~AnalyticsUploader() {
    {
        // Setting the flag under the lock closes the gap between the worker's test of its
        // condition and its wait; otherwise the notification could fall in between and be missed.
        std::lock_guard lock(worker_->mutex);
        worker_->stop = true;
    }
    // Lets a running request end early, so the join below does not have to sit out its timeout.
    worker_->stopping = true;
    worker_->wake.notify_all();
    if (worker_->thread.joinable()) worker_->thread.join();
}

// With no worker running this only sets a flag.
void AnalyticsUploader::Wake() {
    {
        std::lock_guard lock(worker_->mutex);
        worker_->woken = true;
    }
    worker_->wake.notify_all();
}

// Each counter is a separate atomic, so two of them read one after the other may belong to
// different moments.
std::int64_t AnalyticsUploader::delivered() const { return worker_->deliveredCount; }
std::int64_t AnalyticsUploader::setAside() const { return worker_->setAsideCount; }
std::int64_t AnalyticsUploader::failures() const { return worker_->failureCount; }
bool AnalyticsUploader::idle() const { return worker_->isIdle; }

}  // namespace engine
