// The game's two analytics services.
//
// DesignAnalytics takes design events (a name) and progression events (a
// status and a name); it is started once per run by the boot screen, on iOS
// after the platform's tracking-permission request. EventAnalytics takes
// named events with no parameter or one integer parameter; its collection is
// switched on by the remote-configuration bootstrap, and while it is off its
// events are dropped. The game sends EventAnalytics events only while its
// remote configuration is initialised (the caller tests that: the engine
// knows nothing of the game's bootstrap).
//
// Both append every event to the analytics outbox (analytics_outbox.h), from
// which the uploader delivers them. Main thread only.
//
//   engine::DesignAnalytics::Current().NewDesignEvent("Opened_SettingsMenu");
//   engine::DesignAnalytics::Current().NewProgressionEvent(engine::ProgressionStatus::Fail, "Level_7");
//   engine::EventAnalytics::Current().LogEvent("Level Progression", "Level Failed", 7);
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "engine/services/analytics_outbox.h"

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };

// The four answers of the platform's tracking-permission request.
enum class TrackingAuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

// "start", "complete", "fail"; "not determined", "restricted", "denied", "authorized".
std::string_view NameOf(ProgressionStatus status);
std::string_view NameOf(TrackingAuthorizationStatus status);

class DesignAnalytics : public WorldSubsystem {
public:
    explicit DesignAnalytics(World& world);
    static DesignAnalytics& Current();

    // Starts the service (once; later calls do nothing). Events sent before
    // it started are kept all the same.
    void Initialize();
    bool isInitialized() const { return initialized_; }

    void NewDesignEvent(std::string_view eventName);
    void NewProgressionEvent(ProgressionStatus status, std::string_view progression);

    // Asks the platform for tracking permission (an iOS request; the caller
    // decides when to ask). The answer reaches `answer` on the main thread at
    // the start of a later frame, and only while `listener` still exists.
    void RequestTrackingAuthorization(Behaviour& listener,
                                      std::function<void(TrackingAuthorizationStatus)> answer);
    // What the player answers (a desktop has no such prompt: tests and the
    // iOS stand-in choose). Not determined until set.
    void SetTrackingAnswer(TrackingAuthorizationStatus answer) { trackingAnswer_ = answer; }
    int trackingRequests() const { return trackingRequests_; }

private:
    World& world_;
    bool initialized_ = false;
    TrackingAuthorizationStatus trackingAnswer_ = TrackingAuthorizationStatus::NotDetermined;
    int trackingRequests_ = 0;
};

// A design event through the current service: the shorthand the game's
// screens and managers use.
inline void DesignEvent(std::string_view eventName) { DesignAnalytics::Current().NewDesignEvent(eventName); }

class EventAnalytics : public WorldSubsystem {
public:
    explicit EventAnalytics(World& world);
    static EventAnalytics& Current();

    // Off until switched on; while off, events are dropped.
    void SetAnalyticsCollectionEnabled(bool enabled);
    bool isCollectionEnabled() const { return collectionEnabled_; }

    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, std::string_view parameterName, std::int32_t value);

private:
    World& world_;
    bool collectionEnabled_ = false;
};

}  // namespace engine
