// The desktop review service: a rating sheet at most once in 30 days,
// remembered in a file of its own; a failed flow request shows nothing.
#include <gtest/gtest.h>

#include "engine/services/review_sheet.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"
#include "engine/storage/storage.h"
#include "support/probe.h"
#include "support/temp_dir.h"

using engine::ReviewClient;
using engine::ReviewService;
using Clock = std::chrono::system_clock;

namespace {

// A world over the given directory, with a clock the test moves by hand. The service's clock reads
// now through this, so the object must stay where it was built. Two of them built one after the
// other on the same directory act as two runs of the game.
struct Review {
    explicit Review(const test::TempDir& dir) : world(test::TestOptionsIn(dir.path())) {
        ReviewService::Current().SetClock([this] { return now; });
    }
    // Requests a flow and launches it; returns the launch (null when the
    // request failed).
    std::shared_ptr<const engine::ReviewFlowLaunch> Ask() {
        // The request is still open when it returns and ends within one frame, so the result may
        // be read only after Frame().
        ReviewClient client;
        auto request = client.RequestReviewFlow();
        EXPECT_FALSE(request->isDone) << "the request ends later";
        world.Frame();
        EXPECT_TRUE(request->isDone);
        if (request->error != engine::ReviewErrorCode::NoError) {
            EXPECT_FALSE(request->result);
            return nullptr;
        }
        return client.LaunchReviewFlow(*request->result);
    }
    // Looks the button up afresh on each call, because the sheet and its buttons go away once
    // closed. Gives null when no sheet is up or no button has that name.
    engine::UiButton* Button(const char* name) {
        engine::SceneObject* sheet = ReviewService::Current().sheet();
        if (!sheet) return nullptr;
        for (auto* b : sheet->GetComponentsInChildren<engine::UiButton>())
            if (b->object().name == name) return b;
        return nullptr;
    }

    // Each Review starts at the same moment, 20000 days after the clock's epoch, so a later run's
    // day count is measured from the first showing. Declared before world, it is also destroyed
    // after it.
    Clock::time_point now = Clock::time_point(std::chrono::hours(24 * 20000));
    engine::World world;
};

}  // namespace

TEST(ReviewService, TheSheetShowsAtMostOnceIn30DaysAndRemembersItInItsOwnFile) {
    test::TempDir dir;
    {
        Review r(dir);
        auto launch = r.Ask();
        ASSERT_TRUE(launch);
        ASSERT_NE(ReviewService::Current().sheet(), nullptr);
        EXPECT_TRUE(launch->shown);
        r.world.RunFrames(3);
        EXPECT_FALSE(launch->isDone) << "the launch lasts while the sheet is up";
        ASSERT_NE(r.Button("NotNowButton"), nullptr);
        // The press ends the launch at once, but the sheet itself is gone only after the next
        // frame, so the two are checked on either side of Frame().
        r.Button("NotNowButton")->Press();
        EXPECT_TRUE(launch->isDone);
        r.world.Frame();
        EXPECT_EQ(ReviewService::Current().sheet(), nullptr);
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "review_prompt"));

        // The game's first-run wipe leaves the service's memory alone.
        engine::Settings().DeleteAll();
        engine::Save().DeleteFile();
    }
    struct Case {
        int daysLater;
        bool shows;
    };
    // The cases share one directory and run in order. Asking on days 1 and 29 shows nothing and
    // must not restart the wait, or day 30 would fail too. Day 30 itself already counts as late
    // enough.
    for (Case c : {Case{1, false}, Case{29, false}, Case{30, true}}) {
        Review r(dir);
        r.now += std::chrono::hours(24 * c.daysLater);
        auto launch = r.Ask();
        ASSERT_TRUE(launch);
        EXPECT_EQ(ReviewService::Current().sheet() != nullptr, c.shows) << c.daysLater << " days later";
        if (!c.shows) {
            r.world.Frame();
            EXPECT_TRUE(launch->isDone) << "nothing to show: the launch ends at once";
        }
    }
}

TEST(ReviewService, AStarThanksThePlayerAndClosesTheSheet) {
    test::TempDir dir;
    Review r(dir);
    auto launch = r.Ask();
    ASSERT_TRUE(launch);
    auto stars = ReviewService::Current().sheet()->GetComponentsInChildren<engine::UiButton>();
    std::vector<engine::UiButton*> row;
    // The sheet has other buttons as well, so the stars are picked out by name, in the order the
    // search returns them.
    for (auto* b : stars)
        if (b->object().name == "Star") row.push_back(b);
    ASSERT_EQ(row.size(), 5u);
    // Index 3 is the fourth star: it is lit, the fifth stays unlit, and the rating kept is 4. The
    // stars stop taking presses after the first choice.
    row[3]->Press();
    EXPECT_FALSE(row[0]->interactable);
    EXPECT_EQ(row[3]->color.r, engine::ReviewSheet::kLit.r);
    EXPECT_EQ(row[4]->color.r, engine::ReviewSheet::kUnlit.r);
    // The launch is still open after 30 frames and done by 60, so the thanks must last somewhere
    // between the two.
    r.world.RunFrames(30);
    EXPECT_FALSE(launch->isDone) << "the thanks show for a moment";
    r.world.RunFrames(30);
    EXPECT_TRUE(launch->isDone);
    EXPECT_EQ(ReviewService::Current().lastRating(), 4);
}

TEST(ReviewService, AFailedFlowRequestShowsNothing) {
    test::TempDir dir;
    Review r(dir);
    ReviewService::Current().SetRequestsFail(true);
    EXPECT_EQ(r.Ask(), nullptr);
    r.world.RunFrames(2);
    EXPECT_EQ(ReviewService::Current().sheet(), nullptr);
    EXPECT_FALSE(ReviewService::Current().lastShown());
    // With no file written, a failed request does not use up the 30 days.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "review_prompt"));
}
