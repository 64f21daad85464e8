// A virtual camera's stages: follow, aim, damping, extensions and targets
// that go away.
#include <functional>
#include <string>
#include <vector>

#include "camera_test_support.h"

using camtest::Near;
using camtest::Rig;
using engine::CameraStage;
using engine::CameraState;
using engine::FollowSpace;
using engine::Vec3;
using engine::VirtualCamera;
namespace rotation = engine::rotation;

TEST(CameraBody, FollowOffsetIsMeasuredInItsSpace) {
    struct Case {
        FollowSpace space;
        Vec3 want;
    };
    // The target at (1, 0, 2) heads along +x (yaw 90) and is pitched 30
    // degrees; the offset is 2 up and 5 behind.
    const Vec3 offset{0, 2, -5};
    // Pitch comes first, yaw second, and positive pitch tips the nose down. For the Target case
    // the turned offset is about (-3.33, 4.23, 0), which puts the camera near (-2.33, 4.23, 2).
    const engine::Quat turn = rotation::Euler(30, 90, 0);
    const Case cases[] = {
        {FollowSpace::World, Vec3(1, 0, 2) + offset},
        {FollowSpace::TargetYaw, {1 - 5, 2, 2}},  // behind along -x, world up kept
        {FollowSpace::Target, Vec3(1, 0, 2) + turn * offset},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case makes its single frame a first frame, where the camera snaps
        // into place, so no lag or earlier heading gets into the result.
        Rig rig;
        engine::Transform& target = rig.Target("rider", {1, 0, 2});
        target.SetRotation(turn);
        VirtualCamera& v = rig.Camera("follow", {});
        v.body().follow = target;
        v.body().followOffset = offset;
        v.body().space = c.space;
        rig.world->Frame();
        EXPECT_TRUE(Near(rig.mainPosition(), c.want)) << static_cast<int>(c.space);
        EXPECT_TRUE(Near(v.transform().position(), c.want)) << "written back to the camera object";
    }
}

// A forward of straight down has no horizontal part, so no yaw can be read from it. The expected
// (-5, 0, 0) is the offset turned by the earlier yaw of 90; falling back to yaw 0 would give (0,
// 0, -5).
TEST(CameraBody, TargetYawKeepsTheLastHeadingWhileTheTargetPointsStraightDown) {
    Rig rig;
    engine::Transform& target = rig.Target("rider", {0, 0, 0});
    target.SetRotation(rotation::Euler(0, 90, 0));
    VirtualCamera& v = rig.Camera("follow", {});
    v.body().follow = target;
    v.body().followOffset = {0, 0, -5};
    // This frame gives the camera a heading to remember before the target tips over.
    rig.world->Frame();
    target.SetRotation(rotation::Euler(90, 90, 0));  // tumbling: nose to the ground
    rig.world->Frame();
    EXPECT_TRUE(Near(rig.mainPosition(), {-5, 0, 0}));
}

// No follow target is set, so the camera stays at eye and the aim is tested alone. With a zero
// offset the direction is (3, -5, 14) before normalizing; with (2, -1, 3) it is (5, -6, 17).
TEST(CameraAim, ForwardPointsAtTheTargetPlusTrackedOffset) {
    const Vec3 eye{0, 5, -10}, rider{3, 0, 4};
    for (Vec3 offset : {Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(2, -1, 3)}) {
        Rig rig;
        VirtualCamera& v = rig.Camera("aim", eye);
        v.aim().lookAt = rig.Target("rider", rider);
        v.aim().trackedObjectOffset = offset;
        rig.world->Frame();
        EXPECT_TRUE(Near(rig.mainForward(), glm::normalize(rider + offset - eye)));
        EXPECT_NEAR(rig.main->transform().right().y, 0, 1e-5f) << "no roll";
        EXPECT_TRUE(Near(rig.mainPosition(), eye));
    }
}

TEST(CameraDamping, SnapsOnTheFirstFrameThenClosesTheGapOverItsTime) {
    Rig rig;
    engine::Transform& target = rig.Target("rider", {0, 0, 0});
    VirtualCamera& v = rig.Camera("follow", {});
    v.body().follow = target;
    v.body().space = FollowSpace::World;
    v.body().damping = {0.5f, 0, 0};  // x lags, z is rigid
    v.aim().lookAt = rig.Target("finish", {0, 0, 100});
    v.aim().damping = 0.5f;
    rig.world->Frame();
    EXPECT_TRUE(Near(rig.mainPosition(), {0, 0, 0}));
    EXPECT_TRUE(Near(rig.mainForward(), {0, 0, 1}));

    target.SetPosition({10, 0, 10});
    // Sharing z = 10 with the followed target makes the wanted direction exactly +x whatever the
    // lagging x is, so the angle checks measure the aim's damping and not the body's.
    v.aim().lookAt->SetPosition({100, 0, 10});  // now along +x
    rig.world->Frame();
    EXPECT_GT(rig.mainPosition().x, 0.1f);
    EXPECT_LT(rig.mainPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(rig.mainPosition().z, 10);
    EXPECT_GT(engine::Angle(rig.mainForward(), {1, 0, 0}), 45.0f) << "still turning";

    rig.world->RunFrames(29);  // 0.5 s after the jump: 99% there
    // The jump was 10, so 1% left is 0.1; the extra 1e-3 allows for rounding. For the aim, 1% of
    // the 90 degree turn is 0.9, under the limit of 1 degree.
    EXPECT_NEAR(rig.mainPosition().x, 10, 0.1f + 1e-3f);
    EXPECT_LT(engine::Angle(rig.mainForward(), {1, 0, 0}), 1.0f);
}

namespace {

// Writes down each stage it sees and locks the camera's height after Body.
class HeightLock : public engine::CameraExtension {
public:
    explicit HeightLock(std::vector<std::string>& seen) : seen_(&seen) {}
    void PostStage(VirtualCamera&, CameraStage stage, CameraState& state, float dt) override {
        seen_->push_back(engine::CameraStageName(stage));
        EXPECT_GT(dt, 0);
        // Changing the state here, before Aim runs, makes the aim start from the locked height.
        if (stage == CameraStage::Body) state.position.y = 1;
    }

private:
    std::vector<std::string>* seen_;
};

}  // namespace

TEST(CameraExtension, RunsAfterEachStageInOrderAndCanChangeTheState) {
    Rig rig;
    std::vector<std::string> seen, seenDisabled;
    VirtualCamera& v = rig.Camera("follow", {});
    v.body().follow = rig.Target("rider", {0, 5, 0});
    v.body().followOffset = {0, 2, -5};
    v.body().space = FollowSpace::World;
    v.aim().lookAt = v.body().follow;
    v.object().AddComponent<HeightLock>(seen);
    v.object().AddComponent<HeightLock>(seenDisabled).SetEnabled(false);

    rig.world->RunFrames(2);
    EXPECT_THAT(seen, ::testing::ElementsAre("Body", "Aim", "Noise", "Finalize", "Body", "Aim", "Noise",
                                             "Finalize"));
    EXPECT_TRUE(seenDisabled.empty());
    // Follow gives (0, 5, 0) + (0, 2, -5) = (0, 7, -5), and the lock brings y down to 1. An aim
    // taken before the lock would point along (0, -2, 5).
    EXPECT_TRUE(Near(rig.mainPosition(), {0, 1, -5}));
    // Aim ran from the locked position.
    EXPECT_TRUE(Near(rig.mainForward(), glm::normalize(Vec3(0, 4, 5))));
}

namespace {

// Writes down each stage it sees; then does what the test asks of it.
class StageLog : public engine::CameraExtension {
public:
    explicit StageLog(std::vector<std::string>& seen) : seen_(&seen) {}
    std::function<void(CameraStage)> after;
    void PostStage(VirtualCamera&, CameraStage stage, CameraState&, float) override {
        seen_->push_back(engine::CameraStageName(stage));
        if (after) after(stage);
    }

private:
    std::vector<std::string>* seen_;
};

}  // namespace

// The camera keeps its list of extensions between frames: one added, or
// queued for destruction, after it first ran (even by an extension in the
// middle of an update) counts from the next stage on.
TEST(CameraExtension, AddedOrDestroyedOnesCountFromTheNextStage) {
    Rig rig;
    VirtualCamera& v = rig.Camera("cam", {});
    rig.world->RunFrames(1);  // no extensions yet
    std::vector<std::string> first, second, third;
    StageLog& a = v.object().AddComponent<StageLog>(first);
    rig.world->RunFrames(1);
    EXPECT_THAT(first, ::testing::ElementsAre("Body", "Aim", "Noise", "Finalize"));

    first.clear();
    bool added = false;
    a.after = [&](CameraStage stage) {
        if (stage != CameraStage::Body || added) return;
        added = true;
        v.object().AddComponent<StageLog>(second);
        rig.world->Destroy(a);
    };
    rig.world->RunFrames(2);
    EXPECT_THAT(first, ::testing::ElementsAre("Body"));
    EXPECT_THAT(second, ::testing::ElementsAre("Aim", "Noise", "Finalize", "Body", "Aim", "Noise", "Finalize"));

    // One added between frames, on a camera whose list changed before.
    v.object().AddComponent<StageLog>(third);
    rig.world->RunFrames(1);
    EXPECT_THAT(third, ::testing::ElementsAre("Body", "Aim", "Noise", "Finalize"));
}

TEST(CameraTargets, DestroyedTargetsAreSkippedAndTheCameraStays) {
    Rig rig;
    engine::Transform& rider = rig.Target("rider", {0, 0, 10});
    VirtualCamera& v = rig.Camera("follow", {});
    v.body().follow = rider;
    v.body().followOffset = {0, 2, -5};
    v.aim().lookAt = rider;
    rig.world->RunFrames(2);
    const Vec3 position = rig.mainPosition(), forward = rig.mainForward();

    rig.world->Destroy(rider.object());
    // The destroy takes effect at the end of the first of these frames, so the later two run with
    // no target and must leave the pose alone.
    rig.world->RunFrames(3);
    EXPECT_FALSE(v.body().follow);
    EXPECT_TRUE(Near(rig.mainPosition(), position));
    EXPECT_TRUE(Near(rig.mainForward(), forward));
}
