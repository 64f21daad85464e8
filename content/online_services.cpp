/*
 * Reads the service settings from a TOML file, starts the services they ask for and prints what
 * the analytics outbox holds. ReadServiceSettings fills a ServiceSettings, which the
 * OnlineServices constructor copies into the options of the remote configuration client and the
 * uploader. DescribeOutbox stands apart from both: it opens a world of its own on a data directory
 * and only reports.
 */
#include "content/online_services.h"

#include <toml++/toml.h>

#include <optional>
#include <sstream>

#include "content/text_file.h"
#include "content/toml_check.h"

#include "engine/services/analytics_uploader.h"
#include "engine/services/http_remote_config.h"
#include "engine/services/services.h"

namespace content {

namespace {

// Settings are written as each key passes its checks, so after a false return some may already
// have changed. Keys the file leaves out keep the values the caller passed in.
bool ReadSettings(const std::filesystem::path& file, ServiceSettings& settings, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    // Read as the level files are: a regular file of a bounded size, its
    // text checked before the TOML library sees it.
    TextFile read = ReadTextFile(file, 64 * 1024);
    if (!read.text) {
        error = file.string() + ": " + read.error;
        return false;
    }
    // The text is checked before parsing, and the fault's line goes into the message in the same
    // file:line form that parse errors use below.
    if (std::optional<TextFault> fault = CheckTomlText(*read.text)) {
        error = file.string() + ":" + std::to_string(fault->line) + ": " + fault->reason;
        return false;
    }
    toml::table t;
    try {
        t = toml::parse(*read.text, file.string());
    } catch (const toml::parse_error& e) {
        error = file.string() + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
        return false;
    }
    // Every key known and of its type, so that a misspelt key is not silently ignored.
    struct Key {
        // Exactly one of text and number is set in each entry. It says where the value goes and
        // also which type is demanded, so a new setting needs only a new row here.
        const char* table;
        const char* name;
        std::string* text;
        int* number;
    };
    const Key keys[] = {
        {"remote_config", "url", &settings.remoteConfigUrl, nullptr},
        {"remote_config", "poll_seconds", nullptr, &settings.pollSeconds},
        {"analytics", "url", &settings.analyticsUrl, nullptr},
        {"analytics", "table", &settings.analyticsTable, nullptr},
        {"analytics", "user", &settings.analyticsUser, nullptr},
        {"analytics", "password", &settings.analyticsPassword, nullptr},
    };
    for (const auto& [section, node] : t) {
        const toml::table* inner = node.as_table();
        // A key written above the first section header lands here, since its value is not a table.
        if (!inner) {
            error = file.string() + ": '" + std::string(section.str()) + "' is not a [section]";
            return false;
        }
        for (const auto& [name, value] : *inner) {
            const Key* key = nullptr;
            for (const Key& k : keys)
                if (section.str() == k.table && name.str() == k.name) key = &k;
            // Built before the checks so that each message about a key starts the same way, such
            // as "services.toml:3: analytics.url".
            std::string where = file.string() + ":" + std::to_string(value.source().begin.line) + ": " +
                                std::string(section.str()) + "." + std::string(name.str());
            if (!key) {
                error = where + ": no such setting";
                return false;
            }
            if (key->text) {
                if (!value.is_string()) {
                    error = where + ": must be text";
                    return false;
                }
                *key->text = value.as_string()->get();
            } else {
                auto n = value.value<std::int64_t>();
                // value() also converts a whole float such as 60.0, so is_integer is what turns
                // that away. The upper limit, one day, keeps the cast to int exact.
                if (!value.is_integer() || !n || *n < 1 || *n > 86400) {
                    error = where + ": must be a whole number of seconds from 1 to 86400";
                    return false;
                }
                *key->number = static_cast<int>(*n);
            }
        }
    }
    return true;
}

}  // namespace

bool ReadServiceSettings(const std::filesystem::path& file, ServiceSettings& settings, std::string& error) {
    // Every failure in ReadSettings comes through here, so the escaping covers file names, keys
    // and parser messages alike.
    if (ReadSettings(file, settings, error)) return true;
    error = EscapeControls(error);  // the file's own bytes stay off the terminal's controls
    return false;
}

OnlineServices::OnlineServices(engine::World& world, const ServiceSettings& settings, bool httpRemoteConfig) {
    if (httpRemoteConfig) {
        engine::HttpRemoteConfigOptions remote;
        remote.url = settings.remoteConfigUrl;
        remote.dataDir = world.dataDir();
        remote.pollInterval = std::chrono::seconds(settings.pollSeconds);
        // The client gets the world's main thread and data directory, and replaces whichever one
        // the remote configuration used until now.
        engine::RemoteConfig::Current().SetClient(
            std::make_unique<engine::HttpRemoteConfig>(world.mainThread(), remote));
    }

    engine::AnalyticsUploadOptions upload;
    upload.url = settings.analyticsUrl;
    upload.table = settings.analyticsTable;
    upload.user = settings.analyticsUser;
    upload.password = settings.analyticsPassword;
    const auto& outbox = engine::AnalyticsOutbox::Current().path();
    // Uploading needs both an address to send to and an outbox with a path to read from; if either
    // is empty, uploader_ stays null.
    if (!upload.url.empty() && !outbox.empty())
        uploader_ = std::make_unique<engine::AnalyticsUploader>(outbox, std::move(upload));
}

// Defined here because the header only declares AnalyticsUploader, and unique_ptr needs the full
// type to delete it.
OnlineServices::~OnlineServices() = default;

std::string DescribeOutbox(const std::filesystem::path& dataDir) {
    engine::WorldOptions options;
    options.dataDir = dataDir;
    // The world is made before Current() is asked for the outbox, as it is what carries dataDir,
    // and it stays alive until the text is finished.
    engine::World world(options);
    engine::AnalyticsOutbox& outbox = engine::AnalyticsOutbox::Current();
    std::ostringstream out;
    // Writes one event per line, leaving out an empty status or parameter. A parameter without a
    // value is printed as 0, for example "score=0".
    auto describe = [&](const engine::AnalyticsEvent& e) {
        out << "  " << e.sequence << "  " << e.service << " " << e.kind;
        if (!e.status.empty()) out << " " << e.status;
        out << "  " << e.name;
        if (!e.parameter.empty()) out << "  " << e.parameter << "=" << e.value.value_or(0);
        out << "\n";
    };
    std::vector<engine::AnalyticsEvent> pending = outbox.Pending();
    out << outbox.path().string() << "\n";
    out << "pending: " << pending.size() << "\n";
    for (const auto& e : pending) describe(e);
    out << "delivered: " << outbox.DeliveredCount() << "\n";
    out << "dropped (outbox full): " << outbox.DroppedCount() << "\n";
    std::vector<engine::AnalyticsEvent> aside = outbox.SetAside();
    std::vector<std::string> reasons = outbox.SetAsideReasons();
    out << "set aside: " << aside.size() << "\n";
    // Reasons are matched to events by position, so this relies on both lists having the same
    // order and length.
    for (std::size_t i = 0; i < aside.size(); ++i) {
        describe(aside[i]);
        out << "    " << reasons[i] << "\n";
    }
    return out.str();
}

}  // namespace content
