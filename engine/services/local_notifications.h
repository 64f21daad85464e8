// Local notifications: reminders the game schedules for later, delivered by
// the device even when the game is closed.
//
//   auto& n = engine::LocalNotifications::Current();
//   StartSequence(n.Initialize({{"reminders", "Reminders", "Reminds you to play"}}));
//   if (auto note = n.CreateNotification()) {
//       note->title = "We miss you!";
//       note->deliveryTime = std::chrono::system_clock::now() + std::chrono::hours(24);
//       n.ScheduleNotification(*note);
//   }
//
// Pending notifications are kept in <dataDir>/notifications.json, so they
// survive a restart. On the desktop a due notification is shown by the
// running game: through the desktop's notification service (notify-send,
// started directly, never through a shell) when there is one, else written
// to the log; it then counts as displayed until dismissed. Main thread only.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/sequence.h"
#include "engine/core/world.h"

namespace engine {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
};

struct Notification {
    std::string title;
    std::string body;
    std::string group;  // the channel it goes on
    std::chrono::system_clock::time_point deliveryTime{};
    std::string smallIcon;
    std::string largeIcon;
    bool showTimestamp = false;
    std::optional<int> badgeNumber;
};

struct PendingNotification {
    int id = 0;
    Notification notification;
    bool reschedule = false;  // schedule again after the device restarts
};

class LocalNotifications : public WorldSubsystem {
public:
    explicit LocalNotifications(World& world);
    ~LocalNotifications() override;
    static LocalNotifications& Current();

    // A timed sequence that registers the channels and ends when the service
    // is ready (the frame after).
    Sequence Initialize(std::vector<NotificationChannel> channels);
    bool initialized() const { return initialized_; }
    const std::vector<NotificationChannel>& channels() const { return channels_; }

    // A blank notification, or nothing when the service cannot make one
    // (before it is initialised, or when a test says so).
    std::optional<Notification> CreateNotification();
    // Keeps it until its delivery time; the record lives until cancelled.
    std::shared_ptr<PendingNotification> ScheduleNotification(const Notification& notification);
    void DismissAllDisplayedNotifications();
    void CancelAllScheduledNotifications();

    const std::vector<std::shared_ptr<PendingNotification>>& scheduled() const { return scheduled_; }
    const std::vector<Notification>& displayed() const { return displayed_; }

    // Shows every notification due by now (the world does this about once a
    // second); returns how many.
    int DeliverDue();

    // Tests: the time, the shower of due notifications, and failing creation.
    void SetClock(std::function<std::chrono::system_clock::time_point()> clock);
    void SetShower(std::function<void(const Notification&)> shower);
    void SetCreateFails(bool fail) { createFails_ = fail; }

private:
    void Load();
    void Store() const;
    void Show(const Notification& n);

    World& world_;
    std::filesystem::path path_;
    std::vector<NotificationChannel> channels_;
    std::vector<std::shared_ptr<PendingNotification>> scheduled_;
    std::vector<Notification> displayed_;
    bool initialized_ = false;
    bool createFails_ = false;
    int nextId_ = 1;
    int hook_ = 0;
    double lastCheck_ = -1;
    std::function<std::chrono::system_clock::time_point()> clock_;
    std::function<void(const Notification&)> shower_;
};

}  // namespace engine
