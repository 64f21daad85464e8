// The analytics outbox: every event either analytics service sends is
// appended here, in order, with a unique id and the time, to a database file
// of its own (<dataDir>/analytics.db, apart from the game's stores) and to the
// log. The file keeps events across runs and crashes until an uploader has
// delivered them. Main thread only.
//
//   for (const engine::AnalyticsEvent& e : engine::AnalyticsOutbox::Current().Recorded())
//       std::printf("%s %s %s\n", e.service.c_str(), e.kind.c_str(), e.name.c_str());
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {

struct AnalyticsEvent {
    std::int64_t sequence = 0;  // order of appending in the outbox file, from 1
    std::string id;             // unique: 32 lower-case hex digits
    std::string service;        // "DesignAnalytics" or "EventAnalytics"
    std::string kind;           // "design", "progression" or "event"
    std::string status;         // progression: "start", "complete" or "fail"; else empty
    std::string name;
    std::string parameter;              // a named event's parameter name; else empty
    std::optional<std::int32_t> value;  // a named event's parameter value
    std::int64_t timeMs = 0;            // UTC, milliseconds since 1970-01-01
};

class AnalyticsOutbox : public WorldSubsystem {
public:
    // The most events the file holds; past it the oldest are dropped (and
    // counted), so a device that never gets online cannot fill its disk.
    static constexpr std::int64_t kCapacity = 100000;

    // Opens (or creates) <dataDir>/analytics.db. Without a data directory the
    // events are kept in memory for this run only. A damaged file is moved
    // aside ("analytics.db.corrupt-<time>") and a fresh one started.
    explicit AnalyticsOutbox(World& world);
    ~AnalyticsOutbox() override;
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    static AnalyticsOutbox& Current();

    // Gives the event its sequence, id and time, writes it to the file before
    // returning, logs it, and returns the stored copy.
    const AnalyticsEvent& Append(AnalyticsEvent event);

    // The events appended since this outbox opened, in order (this run).
    const std::vector<AnalyticsEvent>& Recorded() const { return recorded_; }
    // Events in the file still waiting for delivery, oldest first, earlier
    // runs included; at most `limit`.
    std::vector<AnalyticsEvent> Pending(std::size_t limit = SIZE_MAX) const;
    std::int64_t PendingCount() const;
    // Events dropped because the file was full, over the file's whole life.
    std::int64_t DroppedCount() const;
    // Events the uploader delivered, over the file's whole life.
    std::int64_t DeliveredCount() const;
    // Events the uploader set aside (refused for their content), oldest first.
    std::vector<AnalyticsEvent> SetAside() const;
    // The reason of each SetAside() event, in the same order.
    std::vector<std::string> SetAsideReasons() const;

    // The file, or an empty path when there is none.
    const std::filesystem::path& path() const { return path_; }

    // Where the time of new events comes from (tests fix it): UTC
    // milliseconds since 1970. Null puts back the system clock.
    void SetClock(std::function<std::int64_t()> utcMilliseconds);
    // Lowers the capacity (tests); at least 1.
    void SetCapacity(std::int64_t events) { capacity_ = events < 1 ? 1 : events; }

private:
    class Database;  // the open database and its statements

    std::string NewId();

    std::filesystem::path path_;
    std::unique_ptr<Database> database_;
    std::vector<AnalyticsEvent> recorded_;
    std::int64_t capacity_ = kCapacity;
    std::int64_t nextSequence_ = 1;  // used when there is no file
    std::function<std::int64_t()> clock_;
    std::mt19937_64 ids_;  // never the world's generator: ids must not shift a seeded run
};

}  // namespace engine
