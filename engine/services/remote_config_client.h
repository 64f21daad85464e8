// The remote-configuration client: values the game can change without a new
// build. The game registers a default for every key, fetches the values the
// service holds, and activates them when it is ready to use them (usually at
// a safe point such as the next menu).
//
// Every operation finishes asynchronously: its done callback runs on the main
// thread through the world's main-thread queue, at the start of a later
// frame, never inside the call.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/services/remote_value.h"

namespace engine {

// Defaults in the order the game gives them. A key given twice takes the
// later value.
using DefaultsMap = std::vector<std::pair<std::string, BoxedValue>>;

struct FetchResult {
    enum class Failure {
        None,           // fetched
        Error,          // the service could not be reached, timed out or failed
        Throttled,      // asked too often: try again later
        Invalid,        // the service answered with something that is no configuration
        NotFetchedYet,  // no fetch has finished yet
    };
    bool success = false;
    Failure reason = Failure::NotFetchedYet;
    bool cancelled = false;  // the fetch was given up (the client shut down); nothing is known
};

// Whether the client can run here at all.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,     // switched off on this device
    UnavailableInvalid,      // its set-up is broken
    UnavailableMissing,      // a library it needs is missing or failed to start
    UnavailablePermission,   // not allowed to run
    UnavailableUpdating,     // being updated
    UnavailableOther,
};
// "Available", "UnavailableMissing", ...
std::string_view NameOf(DependencyStatus status);

// What the client knows about its last fetch.
struct ConfigInfo {
    enum class LastFetchStatus { Success, Failure, Pending };
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    // Why the last fetch failed (None unless lastFetchStatus is Failure).
    FetchResult::Failure lastFetchFailureReason = FetchResult::Failure::None;
    // When the values now fetched were fetched (the epoch before any success).
    std::chrono::system_clock::time_point fetchTime{};
};
// The fetch time as the log shows it: "2026-12-24 08:30:00 UTC".
std::string FetchTimeText(std::chrono::system_clock::time_point time);

// A configuration update the service noticed during the run: the keys whose
// values changed. They are fetched, not yet active.
struct ConfigUpdate {
    bool error = false;  // the update could not be fetched; updatedKeys is empty
    std::vector<std::string> updatedKeys;
};

class RemoteConfigClient {
public:
    virtual ~RemoteConfigClient() = default;

    // Finds out whether the client can run here (done gets Available, or why
    // not).
    virtual void CheckDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;

    // Replaces the registered defaults.
    virtual void SetDefaultsAsync(DefaultsMap defaults, std::function<void()> done) = 0;
    // Answers every key: the activated fetched value if there is one, else the
    // registered default, else the empty value (source Static).
    virtual RemoteValue GetValue(std::string_view key) const = 0;
    // Fetches the service's values as the pending set; they are not used
    // until activated. A client holding values fetched less than
    // minimumCacheAge ago may answer with those instead of asking again.
    virtual void FetchAsync(std::chrono::seconds minimumCacheAge,
                            std::function<void(FetchResult)> done) = 0;
    // Always asks the service.
    void FetchAsync(std::function<void(FetchResult)> done) {
        FetchAsync(std::chrono::seconds(0), std::move(done));
    }
    // Makes the pending set the active one; done(true) when that changed any
    // value.
    virtual void ActivateAsync(std::function<void(bool activated)> done) = 0;
    // The last fetch's outcome, as of now.
    virtual ConfigInfo Info() const = 0;

    // Calls listener on the main thread for every configuration update until
    // removed. Returns an id for RemoveConfigUpdateListener.
    virtual int AddConfigUpdateListener(std::function<void(const ConfigUpdate&)> listener) = 0;
    virtual void RemoveConfigUpdateListener(int id) = 0;
};

}  // namespace engine
