// The remote-configuration client of a build without an HTTP library (the
// browser build): it works as a device without network. Every fetch fails
// with the reason Error, the game's defaults are served, and no update ever
// arrives, so the game code runs unchanged.
#include "engine/services/http_remote_config.h"

#include "engine/services/in_process_remote_config.h"

namespace engine {

struct HttpRemoteConfig::State {
    explicit State(MainThreadQueue& queue) : offline(queue) {}
    InProcessRemoteConfig offline;  // never given values to serve
};

struct HttpRemoteConfig::Worker {};

HttpRemoteConfig::HttpRemoteConfig(MainThreadQueue& queue, HttpRemoteConfigOptions)
    : queue_(queue), state_(std::make_shared<State>(queue_)) {}

HttpRemoteConfig::~HttpRemoteConfig() = default;

std::string HttpRemoteConfig::Printable(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    auto scheme = out.find("://");
    if (scheme == std::string::npos) return "(bad URL)";
    auto user = out.find('@', scheme + 3);
    if (user != std::string::npos && user < out.find('/', scheme + 3)) out.erase(scheme + 3, user - scheme - 2);
    return out;
}

void HttpRemoteConfig::CheckDependenciesAsync(std::function<void(DependencyStatus)> done) {
    state_->offline.CheckDependenciesAsync(std::move(done));
}

void HttpRemoteConfig::SetDefaultsAsync(DefaultsMap defaults, std::function<void()> done) {
    state_->offline.SetDefaultsAsync(std::move(defaults), std::move(done));
}

RemoteValue HttpRemoteConfig::GetValue(std::string_view key) const { return state_->offline.GetValue(key); }

void HttpRemoteConfig::FetchAsync(std::chrono::seconds minimumCacheAge, std::function<void(FetchResult)> done) {
    state_->offline.FetchAsync(minimumCacheAge, std::move(done));
}

void HttpRemoteConfig::ActivateAsync(std::function<void(bool activated)> done) {
    state_->offline.ActivateAsync(std::move(done));
}

ConfigInfo HttpRemoteConfig::Info() const { return state_->offline.Info(); }

int HttpRemoteConfig::AddConfigUpdateListener(std::function<void(const ConfigUpdate&)> listener) {
    return state_->offline.AddConfigUpdateListener(std::move(listener));
}

void HttpRemoteConfig::RemoveConfigUpdateListener(int id) { state_->offline.RemoveConfigUpdateListener(id); }

}  // namespace engine
