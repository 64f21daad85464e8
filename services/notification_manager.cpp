/*
 * Schedules local reminders whenever the game loses focus. Created finds the service and
 * FirstFrame starts its initialization with the one channel; until that is done, losing focus
 * schedules nothing. Each scheduling pass clears the old notifications, then picks a text per
 * reminder day from the saved progress and a random draw, and hands it to SendNotification with a
 * delivery time computed in local calendar days. The icons of the last text picked stay in the
 * fields, where ShortNote reads them.
 */
#include "services/notification_manager.h"

#include <ctime>

#include "economy/save_data_manager.h"
#include "engine/storage/storage.h"

namespace {

struct Text {
    const char* title;
    const char* body;
    const char* smallIcon;
    const char* largeIcon;
};

}  // namespace

void NotificationManager::Created() {
    instance = this;
    notificationsService = &engine::LocalNotifications::Current();
    object().KeepAcrossLoads();
}

void NotificationManager::FirstFrame() {
    engine::NotificationChannel channel{reminder_channelID, "Reminder Notifications", "Reminds you to play the game"};
    StartSequence(notificationsService->Initialize({channel}));
}

// Focus can be lost before the service is set or initialized, hence both tests. Regaining focus
// changes nothing.
void NotificationManager::FocusChanged(bool focused) {
    if (!focused && notificationsService && notificationsService->initialized()) ScheduleNotifications();
}

void NotificationManager::ScheduleNotifications() {
    notificationsService->DismissAllDisplayedNotifications();
    // Cancelling before scheduling keeps the reminders from piling up: leaving the game twice
    // leaves ten pending, not twenty.
    notificationsService->CancelAllScheduledNotifications();
    for (int days : kReminderDays) RetentionReminder(days);
}

void NotificationManager::SendNotification(const std::string& title, const std::string& body,
                                           std::chrono::system_clock::time_point deliveryTime,
                                           std::optional<int> badgeNumber, bool reschedule,
                                           const std::string& channelId, const std::string& smallIcon,
                                           const std::string& largeIcon, bool showTimestamp) {
    std::optional<engine::Notification> notification = notificationsService->CreateNotification();
    // Without a notification object from the service the call ends silently and nothing is
    // scheduled.
    if (!notification) return;
    notification->title = title;
    notification->body = body;
    // An empty channelId falls back to the reminder channel, the one registered in FirstFrame.
    notification->group = channelId.empty() ? reminder_channelID : channelId;
    notification->deliveryTime = deliveryTime;
    notification->smallIcon = smallIcon;
    notification->largeIcon = largeIcon;
    notification->showTimestamp = showTimestamp;
    if (badgeNumber) notification->badgeNumber = *badgeNumber;
    auto pending = notificationsService->ScheduleNotification(*notification);
    // Unlike the other settings, reschedule is set on the handle that scheduling returns, so it
    // can only follow that call.
    pending->reschedule = reschedule;
}

void NotificationManager::RetentionReminder(int days) {
    // With no save manager the count is 0, which leads to the last text of the character branch.
    int unlocked = SaveDataManager::instance ? SaveDataManager::instance->totalNumberOfUnlockedCharactersCount : 0;
    int shownLevel = engine::Settings().GetInt("levelDisplayer", 3);
    int s = engine::Settings().GetInt("SceneIndex", 2);
    Text t{};
    // Drawn anew for each reminder, so the ten of one pass can mix character and level texts.
    if (engine::Random::Range(0, 2) == 0) {  // the character branch
        // The test with the level must come before the plain test for one unlocked character: with
        // one unlocked, level 6 gives the "New hero" text and level 5 the "really close" one.
        if (unlocked == 2)
            t = {"Ready to conquer the hills with Viriv?", "Viriv is the best ragdoll hero among all. Unlock now?",
                 "icon_2", "icon_3"};
        else if (unlocked == 1 && shownLevel > 5)
            t = {"New hero to be unlocked from shop", "Unlock Rarod from the shop before reaching desert levels",
                 "icon_0", "icon_1"};
        else if (unlocked == 1)
            t = {"Unlock Rarod in the shop", "You are really close to unlocking Rarod", "icon_0", "icon_1"};
        else
            t = {"Don't miss out on the fun", "Unlock Rarod and Viriv to dominate the hill levels", "icon_4", "icon_5"};
    } else if (s < 5) {
        t = {"You are few levels away from desert levels", "Unlock Rarod in the shop before reaching desert levels ;)",
             "icon_0", "icon_1"};
    } else if (s < 12) {
        t = {"You almost finished city levels", "Play more to reach Sandy deserts ", "icon_2", "icon_3"};
    } else if (s >= 13 && s <= 19) {
        t = {"Enjoying the sandy deserts of the world", "Keep playing to reach the green hill levels", "icon_2",
             "icon_3"};
    } else {
        static constexpr Text kAny[4] = {
            {"We miss you!", "Play Tumbleroll now", "icon_0", "icon_1"},
            {"Feeling bored?", "Tumbleroll race a day, keeps a boredom away", "icon_2", "icon_3"},
            {"Play Tumbleroll race now", "The Ragdoll hills are waiting for you.", "icon_3", "icon_4"},
            {"Let's ragdoll today", "Unlock Deduve vizi as an Easter egg by playing desert levels", "icon_2",
             "icon_3"},
        };
        // The index must stay within 0 to 3, so this relies on Range leaving out its upper bound.
        t = kAny[engine::Random::Range(0, 4)];
    }
    retentionIconName = t.smallIcon;
    retentionLargeIconName = t.largeIcon;
    SendNotification(t.title, t.body, SameTimeDaysLater(std::chrono::system_clock::now(), days), std::nullopt, false,
                     reminder_channelID, retentionIconName, retentionLargeIconName, true);
}

void NotificationManager::ShortNote() {
    auto at = std::chrono::system_clock::now() +
              std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(shortDelay));
    SendNotification("Thanks for playing!", "Hope you had fun!", at, std::nullopt, false, reminder_channelID,
                     retentionIconName, retentionLargeIconName, true);
}

std::chrono::system_clock::time_point NotificationManager::SameTimeDaysLater(
    std::chrono::system_clock::time_point now, int days) {
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The day may run past the end of the month, as mktime normalizes it: 15 January plus 90 is
    // day 105, which becomes 15 April in a common year.
    local.tm_mday += days;
    // With today's flag kept, 18:00 set in summer time would come out as 17:00 on a winter date.
    local.tm_isdst = -1;  // the later date's own offset
    std::time_t later = std::mktime(&local);
    // time_t holds whole seconds here, so the remainder is taken from now and added back to the
    // result.
    auto subSecond = now - std::chrono::system_clock::from_time_t(t);
    return std::chrono::system_clock::from_time_t(later) + subSecond;
}
