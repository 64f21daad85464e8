// Where the game's online services live and how they start: the remote
// configuration over HTTP and the analytics upload into ClickHouse, both
// set in <dataDir>/services.toml (or by flags), both off when not set.
//
//   [remote_config]
//   url = "https://config.example.org/tumbleroll/config.json"
//   poll_seconds = 60             # how often updates are looked for
//
//   [analytics]
//   url = "http://127.0.0.1:8123/"  # ClickHouse's HTTP interface
//   table = "tumbleroll.events"     # made by tools/analytics-schema.sql
//   user = "default"
//   password = ""                   # sent in a header, never logged
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/core.h"

namespace engine {
class AnalyticsUploader;
}

namespace content {

struct ServiceSettings {
    std::string remoteConfigUrl;  // empty: no server, as offline
    int pollSeconds = 60;
    std::string analyticsUrl;     // empty: events stay in the outbox
    std::string analyticsTable = "tumbleroll.events";
    std::string analyticsUser;
    std::string analyticsPassword;
};

// Reads the file into settings (an absent file changes nothing). False with
// the file, the key and the reason in error for a bad file.
bool ReadServiceSettings(const std::filesystem::path& file, ServiceSettings& settings, std::string& error);

// Puts the HTTP remote configuration client under the world's remote
// configuration (unless httpRemoteConfig is false: the in-process one stays)
// and starts the uploader on the world's outbox; both stop with this object.
class OnlineServices {
public:
    OnlineServices(engine::World& world, const ServiceSettings& settings, bool httpRemoteConfig = true);
    ~OnlineServices();
    OnlineServices(const OnlineServices&) = delete;
    OnlineServices& operator=(const OnlineServices&) = delete;

    // The uploader, or null when no analytics URL is set.
    engine::AnalyticsUploader* uploader() const { return uploader_.get(); }

private:
    std::unique_ptr<engine::AnalyticsUploader> uploader_;
};

// What the outbox of dataDir holds, for `tumbleroll events`: the pending
// events (oldest first), the delivered count, the dropped count and the
// events set aside.
std::string DescribeOutbox(const std::filesystem::path& dataDir);

}  // namespace content
