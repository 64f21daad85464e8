// Reminders to come back: every time the game goes to the background it
// replaces the pending reminders with ten fresh ones, 1 to 90 days ahead,
// each with a text picked from the player's progress. Made in the boot
// scene and kept for the whole run.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/core.h"
#include "engine/services/local_notifications.h"

class NotificationManager : public engine::Behaviour {
public:
    static inline engine::Ref<NotificationManager> instance;

    engine::LocalNotifications* notificationsService = nullptr;
    static constexpr const char* reminder_channelID = "reminder_notifications_Channel";
    std::string retentionIconName = "icon_0";       // small icon of the next reminder
    std::string retentionLargeIconName = "icon_1";  // large icon of the next reminder
    double shortDelay = 25;                         // seconds before the thank-you note

    // Days ahead of each reminder, in scheduling order.
    static constexpr int kReminderDays[10] = {1, 2, 3, 4, 5, 7, 14, 30, 60, 90};

    void Created() override;
    void FirstFrame() override;
    void FocusChanged(bool focused) override;

    void ScheduleNotifications();
    void SendNotification(const std::string& title, const std::string& body,
                          std::chrono::system_clock::time_point deliveryTime, std::optional<int> badgeNumber,
                          bool reschedule, const std::string& channelId, const std::string& smallIcon,
                          const std::string& largeIcon, bool showTimestamp);
    void ShortNote();

    // The current local date and time plus `days`, at the same time of day
    // (across a daylight-saving change too).
    static std::chrono::system_clock::time_point SameTimeDaysLater(std::chrono::system_clock::time_point now,
                                                                   int days);

private:
    void RetentionReminder(int days);
};
