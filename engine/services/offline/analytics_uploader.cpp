// The uploader of a build without an HTTP library (the browser build): it
// sends nothing, so every event stays in the outbox, as on a device that
// never gets online.
#include "engine/services/analytics_uploader.h"

#include "engine/core/log.h"

namespace engine {

struct AnalyticsUploader::Worker {};

AnalyticsUploader::AnalyticsUploader(std::filesystem::path, AnalyticsUploadOptions options) {
    if (!options.url.empty()) Log::Info("analytics upload: this build cannot send; events stay in the outbox");
}

AnalyticsUploader::~AnalyticsUploader() = default;

void AnalyticsUploader::Wake() {}

std::int64_t AnalyticsUploader::delivered() const { return 0; }
std::int64_t AnalyticsUploader::setAside() const { return 0; }
std::int64_t AnalyticsUploader::failures() const { return 0; }
bool AnalyticsUploader::idle() const { return false; }

}  // namespace engine
