/*
 * Decides whether a rating sheet may appear and carries each request and launch to its end.
 * Callers hold shared result objects: requests, and launches with nothing to show, are completed
 * by work posted to the main thread, while a launch that shows the sheet waits until the sheet
 * reports back through SheetClosed. The time of the last showing and the last rating are read from
 * a small file at construction and written again when a sheet is shown or rated.
 */
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/services/review.h"
#include "engine/services/review_sheet.h"

namespace engine {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

// ================================================================ ReviewClient

ReviewClient::ReviewClient() : world_(World::Current()) {}

std::shared_ptr<const ReviewFlowRequest> ReviewClient::RequestReviewFlow() {
    return world_.Subsystem<ReviewService>().Request();
}

std::shared_ptr<const ReviewFlowLaunch> ReviewClient::LaunchReviewFlow(const ReviewTicket& ticket) {
    return world_.Subsystem<ReviewService>().Launch(ticket);
}

// ================================================================ ReviewService

ReviewService::ReviewService(World& world) : world_(world), clock_(Clock::now) {
    if (!world.dataDir().empty()) path_ = world.dataDir() / "review_prompt";
    Load();
}

ReviewService::~ReviewService() {
    // The sheet object can outlive the service, and its Close and Destroyed both call back through
    // this pointer unless it is null.
    if (sheet_)
        if (auto* s = sheet_->GetComponent<ReviewSheet>()) s->service = nullptr;
}

ReviewService& ReviewService::Current() { return World::Current().Subsystem<ReviewService>(); }

void ReviewService::SetClock(std::function<Clock::time_point()> clock) {
    clock_ = clock ? std::move(clock) : std::function<Clock::time_point()>(Clock::now);
}

SceneObject* ReviewService::sheet() const { return sheet_.get(); }

// The file: "shown <UTC seconds since 1970>" and "rating <stars>", a line each.
void ReviewService::Load() {
    if (path_.empty()) return;
    std::ifstream in(path_);
    if (!in) return;  // never shown
    std::string key;
    long long value = 0;
    // Reading stops at the first pair that does not parse, keeping what came before; unknown keys
    // are passed over.
    while (in >> key >> value) {
        if (key == "shown") lastShown_ = Clock::time_point(std::chrono::seconds(value));
        if (key == "rating" && value >= 0 && value <= 5) lastRating_ = static_cast<int>(value);
    }
}

void ReviewService::Store() const {
    if (path_.empty()) return;
    std::error_code ec;
    fs::create_directories(path_.parent_path(), ec);
    // Written beside and renamed over, so a kill never leaves half a file.
    fs::path temporary = path_;
    temporary += ".tmp";
    {
        // The enclosing block ends the stream's life, closing the file before the rename.
        std::ofstream out(temporary, std::ios::trunc);
        if (lastShown_)
            out << "shown "
                << std::chrono::duration_cast<std::chrono::seconds>(lastShown_->time_since_epoch()).count()
                << "\n";
        out << "rating " << lastRating_ << "\n";
        out.flush();
        if (!out) {
            Log::Error("cannot write {}: the review sheet may show again sooner", temporary.string());
            return;
        }
    }
    fs::rename(temporary, path_, ec);
    if (ec) Log::Error("cannot write {}: {}", path_.string(), ec.message());
}

std::shared_ptr<ReviewFlowRequest> ReviewService::Request() {
    auto request = std::make_shared<ReviewFlowRequest>();
    // Taken now, so a later SetRequestsFail does not alter a request already under way.
    bool fail = requestsFail_;
    std::uint64_t ticket = nextTicket_++;
    world_.mainThread().Post([request, fail, ticket] {
        request->isDone = true;
        if (fail)
            request->error = ReviewErrorCode::RequestFailed;
        else
            request->result = ReviewTicket{ticket};
    });
    return request;
}

std::shared_ptr<ReviewFlowLaunch> ReviewService::Launch(const ReviewTicket& /*ticket*/) {
    auto launch = std::make_shared<ReviewFlowLaunch>();
    // With the sheet last shown at hour 0, a launch at hour 719 is quiet and one at hour 720 may
    // show it again.
    Clock::time_point now = clock_();
    // A remembered time in the future (the clock was set back) does not
    // silence the sheet for longer than the quiet period.
    bool quiet = lastShown_ && now >= *lastShown_ && now - *lastShown_ < kQuietPeriod;
    if (quiet || sheet_) {
        // Nothing to show (or a sheet is already up): the launch ends at the
        // next frame.
        world_.mainThread().Post([launch] { launch->isDone = true; });
        return launch;
    }
    // Saved before the sheet is built, so the quiet period counts from the showing even if the
    // game ends with the sheet open.
    lastShown_ = now;
    Store();
    launch->shown = true;
    waiting_.push_back(launch);
    sheet_ = ReviewSheet::Build(world_, *this, appName).object();
    Log::Info("review: the rating sheet is shown");
    return launch;
}

void ReviewService::SheetClosed(int stars) {
    if (stars > 0) {
        lastRating_ = stars;
        Store();
        Log::Info("review: rated {} of 5", stars);
    } else {
        Log::Info("review: not now");
    }
    // Callers poll isDone on these shared objects; resetting sheet_ afterwards lets a later launch
    // show a new sheet.
    for (auto& launch : waiting_) launch->isDone = true;
    waiting_.clear();
    sheet_.Reset();
}

}  // namespace engine
