// A whole level with a crash and a revive: the final-approach, finish and
// dance cameras still go live in turn, however high the crash lifted the
// other cameras.
#include <gtest/gtest.h>

#include "camera/camera_manager.h"
#include "content/level_file.h"
#include "engine/camera/camera.h"
#include "support/level_fixture.h"

TEST(CamerasAfterARevive, TheFinishAndDanceCamerasGoLiveInTurn) {
    content::LevelLoad load = content::LoadLevelFile(std::string(TR_SOURCE_DIR) + "/tests/levels/skate_slalom.toml");
    ASSERT_TRUE(load.level);
    content::LevelData level = *load.level;
    // Only the block in the middle of the lane, after the save point.
    level.obstacles.erase(level.obstacles.begin() + 1, level.obstacles.end());
    test::LevelFixture f(level);
    engine::CameraBrain& brain = engine::CameraBrain::Of(*f.world);
    std::vector<std::string> live;
    auto run = [&](const std::function<bool()>& done, float seconds) {
        return f.RunUntil([&] {
            engine::VirtualCamera* c = brain.LiveCamera();
            std::string name = c ? c->name() : "none";
            if (live.empty() || live.back() != name) live.push_back(name);
            return done();
        }, seconds);
    };

    f.Start();
    ASSERT_TRUE(run([&] { return UIController::Instance->IsReviveOfferOpen(); }, 20)) << "no crash into the block";
    UIController::Instance->OnPressContiniue();
    f.PointAt(0.85f);  // round the block this time
    ASSERT_TRUE(run([&] { return f.Saw("win"); }, 40)) << "the level was not won";
    run([] { return false; }, 1);

    CameraManager& cameras = *CameraManager::instance;
    // The crash lifted the follower past where the final-approach camera
    // would have stood with a small designer priority.
    EXPECT_GT(cameras.virtualCameras[1]->priority(), 9 + 5);
    auto at = [&](const std::string& name) { return std::find(live.begin(), live.end(), name) - live.begin(); };
    const auto n = static_cast<long>(live.size());
    ASSERT_LT(at("CM vcam Death"), n);
    ASSERT_LT(at("CM vcam FinalApproach"), n) << "the final-approach camera never went live";
    ASSERT_LT(at("CM vcam FinishObstacle"), n) << "the finish camera never went live";
    ASSERT_LT(at("CM vcam Dance"), n) << "the dance camera never went live";
    EXPECT_LT(at("CM vcam Death"), at("CM vcam FinalApproach"));
    EXPECT_LT(at("CM vcam FinalApproach"), at("CM vcam FinishObstacle"));
    EXPECT_LT(at("CM vcam FinishObstacle"), at("CM vcam Dance"));
    EXPECT_EQ(live.back(), "CM vcam Dance");
}
