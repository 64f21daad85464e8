// The review managers: the request sequence over the review service.
#include <gtest/gtest.h>

#include "engine/services/services.h"
#include "engine/ui/ui.h"
#include "services/android_review_manager.h"
#include "services/in_app_review_manager.h"
#include "services/ios_review_manager.h"
#include "support/probe.h"
#include "support/temp_dir.h"

namespace {

// The members are destroyed in reverse order, so the world goes before the temporary directory it
// keeps its data in.
struct Managers {
    test::TempDir dir;
    engine::World world{test::TestOptionsIn(dir.path())};
    AndroidReviewManager* android = nullptr;
    InAppReviewManager* entry = nullptr;

    Managers() {
        auto& object = world.CreateObject("ReviewManagers");
        android = &object.AddComponent<AndroidReviewManager>();
        entry = &object.AddComponent<InAppReviewManager>();
        object.AddComponent<IOSReviewManager>();
    }
    engine::SceneObject* Sheet() { return engine::ReviewService::Current().sheet(); }
};

}  // namespace

TEST(ReviewPrompts, ARequestLaunchesTheFlowWithItsTicketAndEmptiesItAfterwards) {
    Managers m;
    EXPECT_EQ(InAppReviewManager::instance.get(), m.entry);
    EXPECT_EQ(AndroidReviewManager::instance.get(), m.android);
    EXPECT_NE(IOSReviewManager::instance.get(), nullptr);
    // The call sets the client at once, but the ticket is still empty because the flow request
    // needs frames to finish. Two frames later the ticket is filled and the sheet is up.
    m.entry->ShowInAppReviewPopUp();
    EXPECT_TRUE(m.android->_reviewManager);
    EXPECT_FALSE(m.android->_reviewInfo) << "waiting for the flow request";
    m.world.RunFrames(2);
    EXPECT_TRUE(m.android->_reviewInfo) << "launching with the ticket";
    ASSERT_NE(m.Sheet(), nullptr);
    // The flow stays open until a button on the sheet is pressed. The press lets the sequence go
    // on, and within two frames the ticket is emptied and the sheet is gone.
    for (auto* b : m.Sheet()->GetComponentsInChildren<engine::UiButton>())
        if (b->object().name == "NotNowButton") b->Press();
    m.world.RunFrames(2);
    EXPECT_FALSE(m.android->_reviewInfo);
    EXPECT_EQ(m.Sheet(), nullptr);
}

TEST(ReviewPrompts, AFailedFlowRequestNeverLaunchesAndLeavesTheTicketEmpty) {
    Managers m;
    // Set before the request, so the failure meets the first step of the sequence and no sheet is
    // ever opened.
    engine::ReviewService::Current().SetRequestsFail(true);
    engine::LogCapture log;
    m.entry->ShowInAppReviewPopUp();
    m.world.RunFrames(3);
    EXPECT_FALSE(m.android->_reviewInfo);
    EXPECT_EQ(m.Sheet(), nullptr);
    // A refused review is an ordinary outcome: lines may be logged, but none as an error.
    for (const auto& line : log.lines()) EXPECT_FALSE(line.error) << line.text;
}

TEST(ReviewPrompts, TwoQuickRequestsRunTwoFlowsAndTheServiceShowsOneSheet) {
    Managers m;
    m.entry->ShowInAppReviewPopUp();
    // Copied before the second request replaces the field, so the two clients can be compared.
    auto first = m.android->_reviewManager;
    m.entry->ShowInAppReviewPopUp();
    EXPECT_NE(m.android->_reviewManager, first) << "each request has its own client";
    m.world.RunFrames(3);
    std::size_t sheets = 0;
    // Counted by name among the kept objects, because the service's own sheet pointer could not
    // reveal a second sheet.
    for (const auto& o : m.world.KeptScene().objects()) sheets += o->name == "ReviewSheet";
    EXPECT_EQ(sheets, 1u);
}

TEST(ReviewPrompts, TheSheetStaysOverASceneLoad) {
    Managers m;
    // Both scenes are empty, since the test needs a scene load and nothing from the scene itself.
    m.world.SetBuildTable({{"A", [](engine::World&) {}}, {"B", [](engine::World&) {}}});
    m.entry->ShowInAppReviewPopUp();
    m.world.RunFrames(2);
    ASSERT_NE(m.Sheet(), nullptr);
    m.world.LoadScene(1);
    m.world.RunFrames(2);
    EXPECT_NE(m.Sheet(), nullptr);
    EXPECT_TRUE(AndroidReviewManager::instance) << "kept across loads";
}
