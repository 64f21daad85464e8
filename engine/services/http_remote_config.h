// The remote-configuration client over HTTP: the settings are a JSON document
//
//   {"version": 12, "parameters": {"money_on_start": 75, "auto_load_next_level": true}}
//
// at a URL. Every request runs on a worker thread of the client's own
// (libcurl), and every completion is posted to the main-thread queue, so the
// game never waits on the network.
//
// Outcomes of a fetch: 200 with a good document, or 304 for the document
// held (the client sends If-None-Match with the last ETag) -> success; no
// connection, a timeout (connect 3 s, whole request 10 s), 5xx or any other
// status -> Error; 429 -> Throttled, and no request goes out before its
// Retry-After has passed (those fetches fail Throttled at once); a body that
// is not JSON, not of that shape, or over 1 MB -> Invalid. A failed fetch
// keeps the fetched and active values as they were.
//
// With no URL the client asks nothing and every fetch fails with Error, as
// on a device without network; nothing is logged as an error then.
//
// The active set (and the last fetched document with its ETag) is kept in
// <dataDir>/remote_config.db, so a later run starts with the values of the
// last activation. TLS peers are always verified. The URL's query (where a
// key could hide) never reaches the log.
//
// While anyone listens for updates, the document is asked again every poll
// interval (with the ETag); when its values changed, the listeners get the
// changed keys and the new values are pending until activated.
//
// A build without libcurl (the browser build) has an offline form of this
// client (engine/services/offline): every fetch fails with Error and the
// defaults are served, as on a device without network.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/main_thread_queue.h"
#include "engine/services/remote_config_client.h"

namespace engine {

struct HttpRemoteConfigOptions {
    std::string url;                  // empty: no server
    std::filesystem::path dataDir;    // empty: nothing kept between runs
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds requestTimeout{10000};  // the whole request
    std::size_t maxDocumentBytes = 1 << 20;
    std::chrono::milliseconds pollInterval{60000};
    std::chrono::seconds longestRetryAfter{24 * 3600};  // a longer Retry-After is cut to this
    std::string caFile;  // extra certificate authorities (PEM); empty: the system's
};

class HttpRemoteConfig : public RemoteConfigClient {
public:
    using RemoteConfigClient::FetchAsync;

    // Completions are posted to queue, which must outlive the client.
    HttpRemoteConfig(MainThreadQueue& queue, HttpRemoteConfigOptions options);
    ~HttpRemoteConfig() override;
    HttpRemoteConfig(const HttpRemoteConfig&) = delete;
    HttpRemoteConfig& operator=(const HttpRemoteConfig&) = delete;

    // Unavailable (missing) only when the HTTP library cannot start.
    void CheckDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void SetDefaultsAsync(DefaultsMap defaults, std::function<void()> done) override;
    RemoteValue GetValue(std::string_view key) const override;
    // The cache age is honoured: a document fetched less than that long ago
    // is used again without a request.
    void FetchAsync(std::chrono::seconds minimumCacheAge,
                    std::function<void(FetchResult)> done) override;
    void ActivateAsync(std::function<void(bool activated)> done) override;
    ConfigInfo Info() const override;
    int AddConfigUpdateListener(std::function<void(const ConfigUpdate&)> listener) override;
    void RemoveConfigUpdateListener(int id) override;

    // The URL as it may be logged: scheme, host and path, no query or user.
    static std::string Printable(const std::string& url);

    struct State;   // main-thread state, shared with posted completions
    struct Worker;  // the thread and what only it touches

private:
    MainThreadQueue& queue_;
    std::shared_ptr<State> state_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine
