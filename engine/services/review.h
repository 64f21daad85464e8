// The in-app review service: asks the player to rate the game on a sheet of
// its own, without leaving the game.
//
// Each request makes a new ReviewClient, asks it for a review flow, and when
// that succeeds launches the flow with the ticket it gave. Both steps finish
// later; a timed sequence waits for them frame by frame:
//
//   auto client = std::make_shared<engine::ReviewClient>();
//   auto request = client->RequestReviewFlow();
//   while (!request->isDone) co_await engine::NextFrame{};
//   if (request->error != engine::ReviewErrorCode::NoError) co_return;
//   auto launch = client->LaunchReviewFlow(*request->result);
//   while (!launch->isDone) co_await engine::NextFrame{};
//
// On the desktop the service is our own: the launch shows a rating sheet
// (five stars and "Not now") at most once every 30 days, and finishes when
// the sheet closes; inside those 30 days it finishes at once without showing
// anything, as a store's review service does. When the sheet was last shown
// is kept in <dataDir>/review_prompt, a file of the service's own (the game's
// stores can be wiped without forgetting it). Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"

namespace engine {

enum class ReviewErrorCode { NoError, ServiceUnavailable, RequestFailed };

// What a successful flow request hands to the launch.
struct ReviewTicket {
    std::uint64_t id = 0;
};

// An operation that finishes at the start of a later frame.
struct ReviewFlowRequest {
    bool isDone = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
    std::optional<ReviewTicket> result;  // set when it ended without an error
};
struct ReviewFlowLaunch {
    bool isDone = false;
    bool shown = false;  // the sheet was shown (the game does not look)
};

class ReviewClient {
public:
    // A client of the current world's review service.
    ReviewClient();
    std::shared_ptr<const ReviewFlowRequest> RequestReviewFlow();
    std::shared_ptr<const ReviewFlowLaunch> LaunchReviewFlow(const ReviewTicket& ticket);

private:
    World& world_;
};

class ReviewService : public WorldSubsystem {
public:
    // The sheet is shown at most once in this period.
    static constexpr std::chrono::hours kQuietPeriod{24 * 30};

    explicit ReviewService(World& world);
    ~ReviewService() override;
    static ReviewService& Current();

    // The name on the sheet ("Enjoying NAME?").
    std::string appName = "the game";

    // Tests: every flow request from now on fails (or succeeds again).
    void SetRequestsFail(bool fail) { requestsFail_ = fail; }
    // Where the time comes from (tests fix it); null puts back the system clock.
    void SetClock(std::function<std::chrono::system_clock::time_point()> clock);

    // When the sheet was last shown, if ever (as remembered in the file).
    std::optional<std::chrono::system_clock::time_point> lastShown() const { return lastShown_; }
    // The sheet on screen now, or null.
    SceneObject* sheet() const;
    // The stars the player gave last (1 to 5), 0 before any.
    int lastRating() const { return lastRating_; }
    // The file, or empty when the world has no data directory.
    const std::filesystem::path& path() const { return path_; }

    // -------------------------------------------- used by ReviewClient
    std::shared_ptr<ReviewFlowRequest> Request();
    std::shared_ptr<ReviewFlowLaunch> Launch(const ReviewTicket& ticket);
    // The sheet closed: with stars 1..5, or 0 for "Not now".
    void SheetClosed(int stars);

private:
    void Load();
    void Store() const;

    World& world_;
    std::filesystem::path path_;
    std::function<std::chrono::system_clock::time_point()> clock_;
    std::optional<std::chrono::system_clock::time_point> lastShown_;
    int lastRating_ = 0;
    bool requestsFail_ = false;
    std::uint64_t nextTicket_ = 1;
    Ref<SceneObject> sheet_;
    std::vector<std::shared_ptr<ReviewFlowLaunch>> waiting_;  // launches the open sheet ends
};

}  // namespace engine
