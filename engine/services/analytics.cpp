/*
 * Turns the game's calls into AnalyticsEvent records and hands each to the world's
 * AnalyticsOutbox, which adds the id, the time and the sequence. Each sending method fills the
 * fields its kind needs and leaves the rest at their defaults. DesignAnalytics sends whether or
 * not Initialize has run, while EventAnalytics tests its collection flag before it builds
 * anything. The tracking request bypasses the outbox: it is counted and logged, and its answer is
 * queued for the main thread.
 */
#include "engine/services/analytics.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/ref.h"

namespace engine {

std::string_view NameOf(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    // Reached only by a value outside the three enumerators, for example one cast from an integer;
    // it gets Start's name, so the result is never empty.
    return "start";
}

std::string_view NameOf(TrackingAuthorizationStatus status) {
    switch (status) {
        case TrackingAuthorizationStatus::NotDetermined: return "not determined";
        case TrackingAuthorizationStatus::Restricted: return "restricted";
        case TrackingAuthorizationStatus::Denied: return "denied";
        case TrackingAuthorizationStatus::Authorized: return "authorized";
    }
    return "not determined";
}

// ================================================================ DesignAnalytics

DesignAnalytics::DesignAnalytics(World& world) : world_(world) {}

DesignAnalytics& DesignAnalytics::Current() {
    return World::Current().Subsystem<DesignAnalytics>();
}

void DesignAnalytics::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Log::Info("analytics DesignAnalytics: started");
}

void DesignAnalytics::NewDesignEvent(std::string_view eventName) {
    AnalyticsEvent e;
    e.service = "DesignAnalytics";
    e.kind = "design";
    e.name = std::string(eventName);
    world_.Subsystem<AnalyticsOutbox>().Append(std::move(e));
}

void DesignAnalytics::NewProgressionEvent(ProgressionStatus status, std::string_view progression) {
    AnalyticsEvent e;
    e.service = "DesignAnalytics";
    e.kind = "progression";
    e.status = std::string(NameOf(status));
    e.name = std::string(progression);
    world_.Subsystem<AnalyticsOutbox>().Append(std::move(e));
}

void DesignAnalytics::RequestTrackingAuthorization(
    Behaviour& listener, std::function<void(TrackingAuthorizationStatus)> answer) {
    ++trackingRequests_;
    Log::Info("analytics DesignAnalytics: tracking permission requested");
    // The answer comes later, as the platform's prompt would give it; a
    // listener destroyed meanwhile (its scene unloaded) is not called.
    world_.mainThread().Post([listener = Ref<Behaviour>(listener), answer = std::move(answer),
                              given = trackingAnswer_] {
        // `given` was copied when the request was made, so a later SetTrackingAnswer does not
        // change an answer already queued. An empty `answer` is skipped because calling an empty
        // std::function throws.
        if (listener && answer) answer(given);
    });
}

// ================================================================ EventAnalytics

EventAnalytics::EventAnalytics(World& world) : world_(world) {}

EventAnalytics& EventAnalytics::Current() { return World::Current().Subsystem<EventAnalytics>(); }

void EventAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    collectionEnabled_ = enabled;
}

void EventAnalytics::LogEvent(std::string_view name) {
    if (!collectionEnabled_) return;
    AnalyticsEvent e;
    e.service = "EventAnalytics";
    e.kind = "event";
    e.name = std::string(name);
    world_.Subsystem<AnalyticsOutbox>().Append(std::move(e));
}

void EventAnalytics::LogEvent(std::string_view name, std::string_view parameterName,
                              std::int32_t value) {
    if (!collectionEnabled_) return;
    AnalyticsEvent e;
    e.service = "EventAnalytics";
    e.kind = "event";
    e.name = std::string(name);
    e.parameter = std::string(parameterName);
    // Sets the optional, so a parameter of 0 stays distinct from the one-argument form, which
    // leaves the value empty.
    e.value = value;
    world_.Subsystem<AnalyticsOutbox>().Append(std::move(e));
}

}  // namespace engine
