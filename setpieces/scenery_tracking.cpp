/*
 * Forwards scenery event names to two analytics services, the second behind a check of the remote
 * configuration.
 */
#include "setpieces/scenery_tracking.h"

#include "engine/services/analytics.h"
#include "services/remote_config_initializer.h"

void TrackSceneryDesignEvent(std::string_view name) { engine::DesignAnalytics::Current().NewDesignEvent(name); }

void TrackSceneryNamedEvent(std::string_view name) {
    // A missing initializer counts as not initialised.
    RemoteConfigInitializer* remote = RemoteConfigInitializer::instance.get();
    if (remote && remote->isRemoteConfigInitialized) engine::EventAnalytics::Current().LogEvent(name);
}
