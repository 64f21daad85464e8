/*
 * Fetches a settings document over HTTP on a worker thread and serves its values on the main
 * thread. A fetch or a poll runs Request on the worker, which posts the outcome to the main-thread
 * queue; there Accept makes the values pending, and ActivateAsync later makes them active and
 * saves them. State belongs to the main thread and has no lock, so the worker reaches it only
 * through posted closures. The worker's mutex guards just the job queue and the stop and polling
 * flags. Closures share ownership of State, so those still queued when the client is destroyed can
 * run.
 */
#include "engine/services/http_remote_config.h"

#include <curl/curl.h>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/curl/curl_api.h"
#include "engine/services/curl/curl_transfer.h"
#include "engine/services/curl/http_library.h"
#include "engine/services/remote_config_document.h"
#include "engine/services/remote_value.h"
#include "engine/services/remote_value_table.h"
#include "engine/storage/sqlite_step.h"

namespace engine {

namespace {

using Values = RemoteValueTable::Values;
using SteadyClock = std::chrono::steady_clock;

// ---------------------------------------------------------------- the file

// <dataDir>/remote_config.db: the active set, the last fetched document and
// its ETag. Main thread only. Without a path, nothing is kept.
class ConfigFile {
public:
    explicit ConfigFile(const std::filesystem::path& dir) {
        if (dir.empty()) return;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        path_ = dir / "remote_config.db";
        if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK ||
            Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE IF NOT EXISTS active(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                 "CREATE TABLE IF NOT EXISTS fetched(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                 "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);") !=
                SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails, so the message is read
            // from it first and it is then closed. The null db_ left behind turns Read and Write
            // into no-ops.
            Log::Error("cannot open {}: {}; the remote settings are kept for this run only",
                       path_.string(), db_ ? sqlite3_errmsg(db_) : "out of memory");
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    // Closing a null handle does nothing, so this also suits a file that was not opened.
    ~ConfigFile() { sqlite3_close(db_); }
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    Values Read(const char* table) {
        Values out;
        if (!db_) return out;
        // The table name goes into the SQL as it stands, because a name cannot be a bound
        // parameter. Pass fixed names only.
        std::string sql = std::string("SELECT key, value FROM ") + table;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW) out.emplace(Text(s, 0), Text(s, 1));
        // Finalizing a null statement does nothing, so a failed prepare needs no branch of its own
        // and yields an empty map.
        sqlite3_finalize(s);
        return out;
    }
    std::string Meta(const char* name) {
        Values all = Read("meta");
        auto it = all.find(name);
        return it == all.end() ? std::string() : it->second;
    }
    // Replaces the table's rows (and the given meta values) in one commit.
    void Write(const char* table, const Values& values, const Values& meta = {}) {
        if (!db_) return;
        // Once a step fails, ok short-circuits the remaining ones, so a partly written table is
        // not committed. An empty values map is valid and leaves the table empty.
        bool ok = Exec("BEGIN") == SQLITE_OK;
        ok = ok && Exec((std::string("DELETE FROM ") + table).c_str()) == SQLITE_OK;
        std::string insert = std::string("INSERT OR REPLACE INTO ") + table + "(key, value) VALUES(?1, ?2)";
        for (const auto& [k, v] : values) ok = ok && Put(insert, k, v);
        for (const auto& [k, v] : meta) ok = ok && Put("INSERT OR REPLACE INTO meta(name, value) VALUES(?1, ?2)", k, v);
        if (ok && Exec("COMMIT") == SQLITE_OK) return;
        Log::Error("cannot write the remote settings to {}: {}; they are kept for this run only",
                   path_.string(), sqlite3_errmsg(db_));
        // This comes after the log line because another statement on the connection would replace
        // the error text that sqlite3_errmsg returns.
        Exec("ROLLBACK");
    }

private:
    static std::string Text(sqlite3_stmt* s, int i) { return sqlite::ColumnText(s, i); }
    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    bool Put(const std::string& sql, const std::string& a, const std::string& b) {
        sqlite3_stmt* s = nullptr;
        bool ok = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
                  sqlite3_bind_text(s, 1, a.data(), static_cast<int>(a.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
                  sqlite3_bind_text(s, 2, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
                  sqlite3_step(s) == SQLITE_DONE;
        // Reached on success and failure alike, so the statement is released before COMMIT or
        // ROLLBACK runs.
        sqlite3_finalize(s);
        return ok;
    }

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
};

}  // namespace

// ================================================================ State

struct HttpRemoteConfig::State {
    RemoteValueTable values;
    // Set by Accept together with fetchedAt and not from the file, so it is empty until a fetch
    // succeeds in this run.
    std::optional<Values> fetched;  // the last good document's values
    ConfigInfo info;
    SteadyClock::time_point fetchedAt{};  // for the minimum cache age
    std::vector<std::pair<int, std::function<void(const ConfigUpdate&)>>> listeners;
    int nextListener = 1;
    std::unique_ptr<ConfigFile> file;
};

// ================================================================ Worker

// What a request found, handed from the worker to the main thread.
struct Fetched {
    FetchResult result;
    std::optional<Values> values;  // on success
    std::string etag;
    bool changed = false;  // the document differs from the one held before
};

// Owns the thread that makes the requests. Jobs and polls run one at a time on it, so etag,
// document and notBefore need no lock once it has started.
struct HttpRemoteConfig::Worker {
    HttpRemoteConfigOptions options;
    MainThreadQueue& queue;
    std::shared_ptr<State> state;  // only ever touched inside posted completions

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stop = false;
    bool polling = false;
    // Separate from stop because the progress callback reads it during a transfer, without taking
    // the mutex.
    std::atomic<bool> stopping{false};
    std::thread thread;

    // Touched by the worker thread only (set before it starts).
    std::string etag;
    std::optional<Values> document;
    SteadyClock::time_point notBefore{};

    Worker(HttpRemoteConfigOptions o, MainThreadQueue& q, std::shared_ptr<State> s)
        : options(std::move(o)), queue(q), state(std::move(s)) {}

    void Start() { thread = std::thread([this] { Run(); }); }

    // The flag under the mutex ends the loop and silences Post, and the atomic one aborts a
    // running transfer, so join does not wait out the request timeout. Jobs still queued are
    // dropped without being run.
    void Stop() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        stopping = true;
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }

    void Submit(std::function<void()> job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_all();
    }

    void SetPolling(bool on) {
        {
            std::lock_guard lock(mutex);
            polling = on;
        }
        wake.notify_all();
    }

    // Posts to the main thread unless the client is going away.
    void Post(std::function<void()> fn) {
        // The lock is held across queue.Post, so nothing is posted once Stop has set the flag. The
        // queue must not run fn in place: a listener that adds another listener would lock this
        // mutex a second time.
        std::lock_guard lock(mutex);
        if (!stop) queue.Post(std::move(fn));
    }

    void Run() {
        SteadyClock::time_point nextPoll = SteadyClock::now() + options.pollInterval;
        std::unique_lock lock(mutex);
        while (!stop) {
            // Jobs go before a due poll. The lock is released while one runs, so that Submit does
            // not block the main thread and the job itself can call Post.
            if (!jobs.empty()) {
                auto job = std::move(jobs.front());
                jobs.pop_front();
                lock.unlock();
                job();
                lock.lock();
                continue;
            }
            if (polling && SteadyClock::now() >= nextPoll) {
                // The next poll is timed from the start of this one: with a 60 s interval, a poll
                // begun at 100 s that takes 5 s is followed by one due at 160 s.
                nextPoll = SteadyClock::now() + options.pollInterval;
                lock.unlock();
                Poll();
                lock.lock();
                continue;
            }
            if (polling) {
                // No predicate is needed, since an early or spurious wake only goes round the loop
                // and checks everything again.
                wake.wait_until(lock, nextPoll);
            } else {
                wake.wait(lock, [&] { return stop || polling || !jobs.empty(); });
                // An idle worker woken by a new listener waits a full interval before its first
                // poll, instead of finding a long-past nextPoll due at once.
                nextPoll = SteadyClock::now() + options.pollInterval;
            }
        }
    }

    // One request; the outcome with its reason.
    Fetched Request() {
        Fetched out;
        // Failure is the starting point, so the early returns below only have to set a more exact
        // reason.
        out.result = {false, FetchResult::Failure::Error};
        if (options.url.empty()) return out;  // no server: as offline
        // A wait asked for by an earlier 429 holds for fetches and polls alike, and no request is
        // sent until it is over.
        if (SteadyClock::now() < notBefore) {
            out.result.reason = FetchResult::Failure::Throttled;
            return out;
        }
        const CurlApi& api = *Curl();  // loaded: the worker runs only once the library started
        CURL* curl = api.easy_init();
        if (!curl) return out;
        struct Body {
            std::string text;
            std::size_t limit;
            bool tooLarge = false;
        } body{{}, options.maxDocumentBytes};
        struct Headers {
            std::string etag;
            std::optional<long long> retryAfter;
        } headers;
        auto onBody = +[](char* data, size_t size, size_t count, void* user) -> size_t {
            auto* b = static_cast<Body*>(user);
            std::size_t n = size * count;
            // Returning 0 for a non-empty chunk makes libcurl fail the transfer, and tooLarge
            // records why. With a limit of 1000 and 900 bytes held, a chunk of 100 is taken and
            // one of 200 is refused.
            if (b->text.size() + n > b->limit) {
                b->tooLarge = true;
                return 0;
            }
            b->text.append(data, n);
            return n;
        };
        auto onHeader = +[](char* data, size_t size, size_t count, void* user) -> size_t {
            auto* h = static_cast<Headers*>(user);
            std::string_view line(data, size * count);
            // Only the line is lowercased, so name must be given in lower case with its colon. For
            // "etag:", the line ETag: "a1" gives "a1" with its quotes, which If-None-Match has to
            // send back.
            auto value = [&](std::string_view name) -> std::optional<std::string> {
                if (line.size() <= name.size()) return std::nullopt;
                for (std::size_t i = 0; i < name.size(); ++i)
                    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return std::nullopt;
                std::string v(line.substr(name.size()));
                while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' ')) v.pop_back();
                while (!v.empty() && v.front() == ' ') v.erase(v.begin());
                return v;
            };
            if (auto v = value("etag:")) h->etag = *v;
            if (auto v = value("retry-after:")) {
                char* end = nullptr;
                long long seconds = std::strtoll(v->c_str(), &end, 10);
                // The header holds either seconds or an HTTP date. "120" is consumed whole and
                // gives 120; a date stops strtoll at its first letter and goes to getdate, where a
                // time already past becomes 0.
                if (end && *end == '\0' && !v->empty() && seconds >= 0) {
                    h->retryAfter = seconds;
                } else {
                    time_t at = Curl()->getdate(v->c_str(), nullptr);
                    if (at > 0) h->retryAfter = std::max<long long>(0, at - std::time(nullptr));
                }
            }
            return size * count;
        };
        struct curl_slist* list = nullptr;
        list = api.slist_append(list, "Accept: application/json");
        // The condition is sent only while a document is held, because a 304 has no body and would
        // otherwise leave nothing to return.
        if (!etag.empty() && document) list = api.slist_append(list, ("If-None-Match: " + etag).c_str());
        SetCommonTransferOptions(curl, options.url.c_str(), options.connectTimeout, options.requestTimeout, &stopping);
        if (!options.caFile.empty()) api.easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
        // Lets libcurl refuse a response whose declared length is over the limit before reading
        // it; onBody also covers one that declares no length.
        api.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxDocumentBytes));
        api.easy_setopt(curl, CURLOPT_HTTPHEADER, list);
        api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
        api.easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        api.easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
        api.easy_setopt(curl, CURLOPT_HEADERDATA, &headers);
        CURLcode code = api.easy_perform(curl);
        long status = 0;
        api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // libcurl does not copy the header list, so it has to live until the transfer is done.
        api.slist_free_all(list);
        api.easy_cleanup(curl);

        std::string where = Printable(options.url);
        using F = FetchResult::Failure;
        if (code == CURLE_ABORTED_BY_CALLBACK && stopping) {
            out.result.cancelled = true;
            return out;
        }
        // Checked before the general error branch, since stopping in onBody surfaces there as a
        // mere write error.
        if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            out.result.reason = F::Invalid;
            Log::Info("remote config: {} sent more than {} bytes; the settings are kept", where,
                      options.maxDocumentBytes);
            return out;
        }
        if (code != CURLE_OK) {
            Log::Info("remote config: {} could not be fetched: {}", where, api.easy_strerror(code));
            return out;
        }
        // Counts as a success with the held values, and changed stays false, so a poll tells the
        // listeners nothing.
        if (status == 304 && document) {
            out.result = {true, F::None};
            out.values = document;
            out.etag = etag;
            return out;
        }
        if (status == 429) {
            out.result.reason = F::Throttled;
            // The wait is capped before it is added to the clock, which also keeps a huge value
            // from overflowing: 7200 s with a longest wait of 3600 s gives 3600 s. Without the
            // header, notBefore is left alone.
            if (headers.retryAfter)
                notBefore = SteadyClock::now() +
                            std::min<std::chrono::seconds>(std::chrono::seconds(*headers.retryAfter),
                                                           options.longestRetryAfter);
            Log::Info("remote config: {} asks to wait{}", where,
                      headers.retryAfter ? " " + std::to_string(*headers.retryAfter) + " s" : "");
            return out;
        }
        // Redirects are not followed, as that is libcurl's default, so a 301 ends here too.
        if (status != 200) {
            Log::Info("remote config: {} answered {}", where, status);
            return out;
        }
        Values values;
        if (!ParseRemoteConfigDocument(body.text, values)) {
            out.result.reason = F::Invalid;
            Log::Info("remote config: {} sent a document that is not a settings document", where);
            return out;
        }
        // Compared before document is overwritten; a first document counts as changed. A response
        // that failed above leaves both document and etag as they were.
        out.changed = !document || *document != values;
        document = values;
        // Replaced even when the response had no ETag, so that an old tag is not paired with the
        // new document.
        etag = headers.etag;
        out.result = {true, F::None};
        out.values = std::move(values);
        out.etag = etag;
        return out;
    }

    void Poll() {
        if (!document) return;  // nothing fetched yet to compare with
        // Copied first because Request replaces document on success.
        std::optional<Values> before = document;
        Fetched f = Request();
        if (f.result.cancelled) return;
        if (!f.result.success) {
            // A failed poll reaches the listeners as an update without keys, and leaves the values
            // and the fetch info untouched.
            Post([state = state] { Notify(*state, ConfigUpdate{true, {}}); });
            return;
        }
        if (!f.changed) return;
        ConfigUpdate update;
        // New and altered keys come first, then removed ones. From {a:1, b:2, d:5} to {a:1, b:3,
        // c:4} the update lists b, c and d.
        for (const auto& [k, v] : *f.values) {
            auto it = before->find(k);
            if (it == before->end() || it->second != v) update.updatedKeys.push_back(k);
        }
        for (const auto& [k, v] : *before)
            if (!f.values->count(k)) update.updatedKeys.push_back(k);
        Post([state = state, f = std::move(f), update = std::move(update)]() mutable {
            // Accept goes first, so a listener that calls ActivateAsync finds the new values
            // pending.
            Accept(*state, f);
            Notify(*state, update);
        });
    }

    // On the main thread: a successful fetch's values become pending.
    static void Accept(State& s, const Fetched& f) {
        s.values.pending = f.values;
        s.fetched = f.values;
        s.info.lastFetchStatus = ConfigInfo::LastFetchStatus::Success;
        s.info.lastFetchFailureReason = FetchResult::Failure::None;
        s.info.fetchTime = std::chrono::system_clock::now();
        // The cache age is measured on the steady clock, so a change of the system time does not
        // shorten or stretch it.
        s.fetchedAt = SteadyClock::now();
        if (s.file) s.file->Write("fetched", *f.values, {{"etag", f.etag}});
    }

    static void Notify(State& s, const ConfigUpdate& update) {
        // Working on a copy means that a listener removed during this round may still be called
        // once, and one added has to wait for the next update.
        auto listeners = s.listeners;  // a listener may add or remove listeners
        for (auto& [id, listener] : listeners)
            if (listener) listener(update);
    }
};

// ================================================================ HttpRemoteConfig

HttpRemoteConfig::HttpRemoteConfig(MainThreadQueue& queue, HttpRemoteConfigOptions options)
    : queue_(queue), state_(std::make_shared<State>()) {
    state_->file = std::make_unique<ConfigFile>(options.dataDir);
    state_->values.active = state_->file->Read("active");
    Values fetched = state_->file->Read("fetched");
    // Has to come after options.dataDir is used above, since options is moved away here.
    worker_ = std::make_unique<Worker>(std::move(options), queue, state_);
    // The saved document is the worker's base for comparison and does not become pending by
    // itself. An empty table looks the same as no document at all.
    if (!fetched.empty()) {
        worker_->document = fetched;
        worker_->etag = state_->file->Meta("etag");
    }
    // Started last, so the fields set above need no lock. If libcurl is unavailable the thread is
    // never made, and other methods recognise that by joinable() being false.
    if (HttpLibraryStarted()) worker_->Start();
}

// Joining here lets jobs hold a raw Worker pointer: none can run after the worker is gone.
HttpRemoteConfig::~HttpRemoteConfig() { worker_->Stop(); }

// Rebuilds the URL for log lines from scheme, host, port and path, so user info, query and
// fragment do not appear in them.
std::string HttpRemoteConfig::Printable(const std::string& url) {
    const CurlApi* loaded = Curl();
    if (!loaded) return "(bad URL)";
    const CurlApi& api = *loaded;
    CURLU* u = api.url();
    std::string out = "(bad URL)";
    if (u && api.url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        char* path = nullptr;
        api.url_get(u, CURLUPART_SCHEME, &scheme, 0);
        api.url_get(u, CURLUPART_HOST, &host, 0);
        // Without flags, libcurl reports a port only if the URL names one; otherwise port stays
        // null and no colon is printed.
        api.url_get(u, CURLUPART_PORT, &port, 0);
        api.url_get(u, CURLUPART_PATH, &path, 0);
        out = std::string(scheme ? scheme : "") + "://" + (host ? host : "") + (port ? std::string(":") + port : "") +
              (path ? path : "");
        // The strings from url_get belong to the caller and must go back through libcurl's own
        // free, which accepts null.
        api.free(scheme);
        api.free(host);
        api.free(port);
        api.free(path);
    }
    api.url_cleanup(u);
    return out;
}

void HttpRemoteConfig::CheckDependenciesAsync(std::function<void(DependencyStatus)> done) {
    DependencyStatus status =
        HttpLibraryStarted() && worker_->thread.joinable() ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
    queue_.Post([status, done = std::move(done)] {
        if (done) done(status);
    });
}

void HttpRemoteConfig::SetDefaultsAsync(DefaultsMap defaults, std::function<void()> done) {
    // The defaults are set before the call returns; only done waits for the queue.
    state_->values.SetDefaults(std::move(defaults));
    queue_.Post([done = std::move(done)] {
        if (done) done();
    });
}

RemoteValue HttpRemoteConfig::GetValue(std::string_view key) const {
    return state_->values.Get(key);
}

void HttpRemoteConfig::FetchAsync(std::chrono::seconds minimumCacheAge, std::function<void(FetchResult)> done) {
    State& s = *state_;
    // An age of zero or less forces a request. With 3600 s asked for and a fetch 600 s ago, the
    // values in memory are made pending again and nothing is sent. Calls made before the first
    // answer arrives each send their own request.
    if (minimumCacheAge.count() > 0 && s.fetched && SteadyClock::now() - s.fetchedAt < minimumCacheAge) {
        queue_.Post([state = state_, done = std::move(done)] {
            state->values.pending = state->fetched;
            if (done) done({true, FetchResult::Failure::None});
        });
        return;
    }
    // Runs on the main thread. A failure changes only the status and its reason, so the earlier
    // values and fetch time stand.
    auto finish = [state = state_, done = std::move(done)](Fetched f) {
        if (f.result.success) {
            Worker::Accept(*state, f);
        } else if (!f.result.cancelled) {
            state->info.lastFetchStatus = ConfigInfo::LastFetchStatus::Failure;
            state->info.lastFetchFailureReason = f.result.reason;
        }
        if (done) done(f.result);
    };
    // Without a thread a submitted job would never run, so the failure is delivered through the
    // queue instead.
    if (!worker_->thread.joinable()) {  // the HTTP library did not start
        queue_.Post([finish] { finish(Fetched{{false, FetchResult::Failure::Error}, {}, {}, false}); });
        return;
    }
    Worker* worker = worker_.get();
    worker_->Submit([worker, finish = std::move(finish)]() mutable {
        Fetched f = worker->Request();
        // Post drops this once the client is stopping, so done is not called for a fetch that the
        // destructor cuts short.
        worker->Post([finish = std::move(finish), f = std::move(f)]() mutable { finish(std::move(f)); });
    });
}

void HttpRemoteConfig::ActivateAsync(std::function<void(bool activated)> done) {
    // Does not wait for a fetch in progress; to activate its values, call this from the done of
    // FetchAsync.
    queue_.Post([state = state_, done = std::move(done)] {
        // Read before Activate works on the pending values. The file is written whenever there
        // were some, even if activating them changed nothing.
        const bool had = state->values.pending.has_value();
        const bool changed = state->values.Activate();
        if (had && state->file) state->file->Write("active", state->values.active);
        if (done) done(changed);
    });
}

ConfigInfo HttpRemoteConfig::Info() const { return state_->info; }

int HttpRemoteConfig::AddConfigUpdateListener(std::function<void(const ConfigUpdate&)> listener) {
    // Ids count up from 1 and are not reused, so an old id cannot remove a newer listener.
    int id = state_->nextListener++;
    state_->listeners.emplace_back(id, std::move(listener));
    worker_->SetPolling(true);
    return id;
}

void HttpRemoteConfig::RemoveConfigUpdateListener(int id) {
    std::erase_if(state_->listeners, [id](const auto& entry) { return entry.first == id; });
    // Polling lasts as long as one listener is left. An unknown id removes nothing.
    if (state_->listeners.empty()) worker_->SetPolling(false);
}

}  // namespace engine
