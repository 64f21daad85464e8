/*
 * Turns key and value pairs into active remote settings. The record is made first and sets the
 * defaults, because each pair is then checked against the default it would replace. Only when all
 * the pairs pass are they fetched, activated and read back into the record; a refused pair ends
 * the call early, with the record already in the world.
 */
#include "content/remote_overrides.h"

#include <cctype>
#include <cmath>
#include <map>

#include "engine/core/number_text.h"
#include "engine/services/services.h"
#include "services/remote_configs_manager.h"

namespace content {

// A value for a remote setting must read as the type of its default: one of
// the words a switch understands, or a finite number.
std::string RemoteValueMismatch(const std::string& defaultText, const std::string& value) {
    // Only the exact words make a switch. A default of "1" counts as a number, so "yes" is refused
    // for it.
    if (defaultText == "true" || defaultText == "false") {
        std::string lower;
        // The cast matters where char is signed: tolower is undefined for a negative value other
        // than EOF.
        for (char c : value) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* word : {"true", "false", "1", "0", "yes", "no", "on", "off"})
            if (lower == word) return {};
        return "this setting is a switch: write true or false";
    }
    if (engine::ParseDouble(defaultText)) {
        if (std::optional<double> number = engine::ParseDouble(value); number && std::isfinite(*number)) return {};
        return "this setting is a number: write a finite number, for example " + defaultText;
    }
    return {};
}

bool MakeRemoteRecord(engine::World& world, const std::vector<std::pair<std::string, std::string>>& remote,
                      std::string& error) {
    engine::SceneObject& object = world.CreateObject("RemoteConfigInitializer");
    object.KeepAcrossLoads();
    auto& record = object.AddComponent<RemoteConfigsManager>();
    record.SetDefaultRemoteValues();
    auto& service = engine::RemoteConfig::Current().DefaultInstance();
    for (auto& [key, value] : remote) {
        const engine::RemoteValue known = service.GetValue(key);
        // Relies on the defaults set above: a key that has none is taken for a misspelt name.
        if (known.source() == engine::RemoteValue::Source::Static) {
            error = "--remote " + key + ": no remote setting of that name";
            return false;
        }
        if (std::string why = RemoteValueMismatch(known.StringValue(), value); !why.empty()) {
            error = "--remote " + key + "=" + value + ": " + why;
            return false;
        }
    }
    if (remote.empty()) return true;
    // For a key given twice the map keeps the first value, though both were checked.
    std::map<std::string, std::string> values(remote.begin(), remote.end());
    if (auto* inProcess = dynamic_cast<engine::InProcessRemoteConfig*>(&service)) inProcess->SetFetchedValues(values);
    service.FetchAsync([](engine::FetchResult) {});
    // Runs the work queued by the fetch before activation starts; the second Drain does the same
    // before the record reads its values.
    world.mainThread().Drain();
    service.ActivateAsync([](bool) {});
    world.mainThread().Drain();
    record.GetValuesFromRemoteConfig();
    return true;
}

}  // namespace content
