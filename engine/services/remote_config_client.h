// The remote-configuration client: values the game can change without a new
// build. The game registers a default for every key, fetches the values the
// service holds, and activates them when it is ready to use them (usually at
// a safe point such as the next menu).
//
// Every operation finishes asynchronously: its done callback runs on the main
// thread through the world's main-thread queue, at the start of a later
// frame, never inside the call.
#pragma once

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
        Error,          // the service could not be reached or answered badly
        Throttled,      // asked too often: try again later
        NotFetchedYet,  // no fetch has finished yet
    };
    bool success = false;
    Failure reason = Failure::NotFetchedYet;
};

class RemoteConfigClient {
public:
    virtual ~RemoteConfigClient() = default;

    // Replaces the registered defaults.
    virtual void SetDefaultsAsync(DefaultsMap defaults, std::function<void()> done) = 0;
    // Answers every key: the activated fetched value if there is one, else the
    // registered default, else the empty value (source Static).
    virtual RemoteValue GetValue(std::string_view key) const = 0;
    // Fetches the service's values as the pending set; they are not used
    // until activated.
    virtual void FetchAsync(std::function<void(FetchResult)> done) = 0;
    // Makes the pending set the active one; done(true) when that changed any
    // value.
    virtual void ActivateAsync(std::function<void(bool activated)> done) = 0;
};

}  // namespace engine
