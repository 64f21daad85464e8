// Delivers the analytics outbox (analytics.db) to a ClickHouse database over
// its HTTP interface, on a worker thread of its own, so no frame ever waits
// on the network.
//
// Batches of the oldest events go out as `INSERT INTO <table> FORMAT
// JSONEachRow`; a batch leaves the outbox only after the server accepted it,
// in one commit with the delivered count. A kill between the two sends that
// batch again in a later run: every event carries its unique id and the
// table keeps one row per id (tools/analytics-schema.sql), so it counts once.
//
// Failures: no connection, timeouts, 5xx and anything not understood are
// retried with exponential backoff and jitter, keeping the events. When the
// server refuses a batch for its content (500 with a "Code: N" of a parse or
// type fault), the batch is split until the refused event is found; that one
// is set aside (kept in the outbox file, in its own table, and logged) and
// the rest goes on. Rows are checked before sending, since ClickHouse stores
// some wrong values silently. A refusal of the table itself (400, 404: no
// such table, a broken query) is a set-up fault: logged once, retried with
// backoff, nothing set aside. The password is sent in a header, never
// logged.
//
// A build without libcurl (the browser build) has a form that sends nothing
// (engine/services/offline): the events stay in the outbox.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

struct AnalyticsUploadOptions {
    std::string url;                      // e.g. http://127.0.0.1:8123/ ; empty: no upload
    std::string table = "tumbleroll.events";
    std::string user;                     // empty: the server's default user
    std::string password;                 // sent as X-ClickHouse-Key; never logged
    std::size_t batchSize = 500;          // events per request
    std::chrono::milliseconds idleInterval{5000};   // between looks at an empty outbox
    std::chrono::milliseconds firstBackoff{1000};   // after the first failure; doubles
    std::chrono::milliseconds longestBackoff{300000};
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds requestTimeout{10000};
};

class AnalyticsUploader {
public:
    // Starts the worker on the outbox file (the AnalyticsOutbox's path).
    AnalyticsUploader(std::filesystem::path outbox, AnalyticsUploadOptions options);
    // Stops the worker; a request under way is abandoned (its batch stays).
    ~AnalyticsUploader();
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    // Looks at the outbox now instead of at the end of the idle interval.
    void Wake();

    // Counts of this uploader's life (any thread).
    std::int64_t delivered() const;  // events the server accepted
    std::int64_t setAside() const;   // events refused for their content
    std::int64_t failures() const;   // requests that failed and will be retried
    // True when the outbox was empty at the last look.
    bool idle() const;

    // Whether a row of the outbox can be sent as it is (also used by tests).
    static bool ValidText(const std::string& text);

    struct Worker;

private:
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine
