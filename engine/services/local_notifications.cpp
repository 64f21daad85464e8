/*
 * Keeps reminders in scheduled_ and mirrors them to a JSON file, so that they outlast the run. The
 * constructor loads the file and adds an input-stage hook, which calls DeliverDue about once a
 * second. Due reminders go through Show, which records them in displayed_ and hands them to
 * shower_, by default the desktop. Scheduling, cancelling and delivering each rewrite the file, as
 * does the destructor. Displayed notifications are held in memory only.
 */
#include "engine/services/local_notifications.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/data_dir.h"
#include "engine/core/log.h"

extern char** environ;

namespace engine {

namespace {

using Clock = std::chrono::system_clock;

// Whole seconds only: a time 10.9 s after the epoch is stored as 10, so a reloaded reminder may
// come due a fraction of a second early.
long long UnixSeconds(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

// The desktop's notification service, when a session bus is there:
// notify-send with the title and body as its own arguments.
void ShowOnDesktop(const Notification& n) {
#ifndef __EMSCRIPTEN__  // a page starts no programs: there the note goes to the log
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus && *bus) {
        // argv needs writable char pointers, so the texts are copied into local strings that
        // outlive the spawn call.
        std::string program = "notify-send", appName = "--app-name=Tumbleroll", title = n.title, body = n.body;
        char* argv[] = {program.data(), appName.data(), title.data(), body.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0) {
            // The child must be waited for or it stays a zombie; a detached thread does that so
            // the frame is not held up.
            std::thread([pid] {
                int status = 0;
                waitpid(pid, &status, 0);
            }).detach();
            return;
        }
    }
#endif
    Log::Info("notification: {}: {}", n.title, n.body);
}

}  // namespace

LocalNotifications::LocalNotifications(World& world) : world_(world), clock_(Clock::now), shower_(ShowOnDesktop) {
    if (!world.dataDir().empty()) path_ = world.dataDir() / "notifications.json";
    Load();
    // About once a second of real time, due notifications are shown.
    hook_ = world.AddHook(Stage::Input, [this](float) {
        // lastCheck_ starts at -1, so the first frame checks at once and shows reminders that came
        // due while the game was closed. After a check at 5.2 the next comes at 6.2 or later.
        if (world_.realTime() - lastCheck_ < 1.0 && lastCheck_ >= 0) return;
        lastCheck_ = world_.realTime();
        DeliverDue();
    });
}

LocalNotifications::~LocalNotifications() {
    // The hook captures this, so it has to go before the members do.
    world_.RemoveHook(hook_);
    Store();  // reschedule flags set after scheduling
}

LocalNotifications& LocalNotifications::Current() { return World::Current().Subsystem<LocalNotifications>(); }

Sequence LocalNotifications::Initialize(std::vector<NotificationChannel> channels) {
    channels_ = std::move(channels);
    // A phone asks the player for permission here; the desktop is ready at
    // the next frame.
    co_await NextFrame{};
    // Until this is set, CreateNotification returns nothing.
    initialized_ = true;
}

std::optional<Notification> LocalNotifications::CreateNotification() {
    if (!initialized_ || createFails_) return std::nullopt;
    return Notification{};
}

std::shared_ptr<PendingNotification> LocalNotifications::ScheduleNotification(const Notification& notification) {
    auto record = std::make_shared<PendingNotification>();
    record->id = nextId_++;
    record->notification = notification;
    // The list and the caller share one record, so a flag the caller sets later is picked up by
    // the next Store.
    scheduled_.push_back(record);
    Store();
    return record;
}

void LocalNotifications::DismissAllDisplayedNotifications() { displayed_.clear(); }

void LocalNotifications::CancelAllScheduledNotifications() {
    scheduled_.clear();
    Store();
}

// Splits the list into due and remaining. A reminder whose time equals now counts as due.
int LocalNotifications::DeliverDue() {
    Clock::time_point now = clock_();
    int shown = 0;
    std::vector<std::shared_ptr<PendingNotification>> left;
    for (auto& p : scheduled_) {
        if (p->notification.deliveryTime <= now) {
            Show(p->notification);
            ++shown;
        } else {
            left.push_back(p);
        }
    }
    // Without this check the file would be rewritten at every poll, even with nothing delivered.
    if (shown) {
        scheduled_ = std::move(left);
        Store();
    }
    return shown;
}

void LocalNotifications::Show(const Notification& n) {
    displayed_.push_back(n);
    if (shower_) shower_(n);
}

void LocalNotifications::SetClock(std::function<Clock::time_point()> clock) {
    // An empty function restores the system clock, so clock_ is always callable.
    clock_ = clock ? std::move(clock) : std::function<Clock::time_point()>(Clock::now);
}

void LocalNotifications::SetShower(std::function<void(const Notification&)> shower) {
    shower_ = shower ? std::move(shower) : std::function<void(const Notification&)>(ShowOnDesktop);
}

void LocalNotifications::Load() {
    if (path_.empty()) return;
    std::ifstream in(path_);
    // No file is the normal state of a first run, so it is not logged.
    if (!in) return;
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    // The object test must come before the lookup, because indexing a JSON array by name throws. A
    // missing "scheduled" reads as null and is rejected like any other non-array.
    if (doc.is_discarded() || !doc.is_object() || !doc["scheduled"].is_array()) {
        Log::Error("{} cannot be read; the reminders it held are dropped", path_.string());
        return;
    }
    for (const auto& j : doc["scheduled"]) {
        if (!j.is_object()) continue;
        auto record = std::make_shared<PendingNotification>();
        // Ids are not stored; loaded reminders are numbered afresh from 1, in file order.
        record->id = nextId_++;
        Notification& n = record->notification;
        n.title = j.value("title", "");
        n.body = j.value("body", "");
        n.group = j.value("group", "");
        // An entry without a delivery time gets the epoch and is therefore due at the first check.
        n.deliveryTime = Clock::time_point(std::chrono::seconds(j.value("delivery", 0LL)));
        n.smallIcon = j.value("small_icon", "");
        n.largeIcon = j.value("large_icon", "");
        n.showTimestamp = j.value("show_timestamp", false);
        if (j.contains("badge") && j["badge"].is_number_integer()) n.badgeNumber = j["badge"].get<int>();
        record->reschedule = j.value("reschedule", false);
        scheduled_.push_back(record);
    }
}

void LocalNotifications::Store() const {
    if (path_.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : scheduled_) {
        const Notification& n = p->notification;
        nlohmann::json j = {{"title", n.title},          {"body", n.body},
                            {"group", n.group},          {"delivery", UnixSeconds(n.deliveryTime)},
                            {"small_icon", n.smallIcon}, {"large_icon", n.largeIcon},
                            {"show_timestamp", n.showTimestamp}, {"reschedule", p->reschedule}};
        if (n.badgeNumber) j["badge"] = *n.badgeNumber;
        list.push_back(std::move(j));
    }
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    // Written to a side file first and then renamed over the real one, so a failed write leaves
    // the previous list intact. The inner scope closes the stream before the rename.
    auto partial = path_;
    partial += ".tmp";
    {
        std::ofstream out(partial, std::ios::trunc);
        // The replace handler substitutes bytes that are not valid UTF-8; the default one would
        // throw on them.
        out << nlohmann::json{{"scheduled", list}}.dump(1,' ', false, nlohmann::json::error_handler_t::replace);
        if (!out) {
            Log::Error("cannot write {}; the reminders are kept for this run only", partial.string());
            return;
        }
    }
    std::filesystem::rename(partial, path_, ec);
    if (ec)
        Log::Error("cannot write {}: {}", path_.string(), ec.message());
    else
        DataFilesWritten();
}

}  // namespace engine
