// The brain: which virtual camera is live, how it drives the main camera and
// how a change of live camera blends.
#include <functional>

#include "camera_test_support.h"

using camtest::Near;
using camtest::Rig;
using engine::CameraBlend;
using engine::Vec3;
using engine::VirtualCamera;

namespace {

// The members initialise in declaration order, so rig must stay first: its world has to exist
// before the cameras are made in it. With priorities 5, 10 and 1, b starts out live and a is the
// runner-up.
struct Trio {
    Rig rig;
    VirtualCamera& a = rig.Camera("a", {0, 0, 0}, 5);
    VirtualCamera& b = rig.Camera("b", {10, 0, 0}, 10);
    VirtualCamera& c = rig.Camera("c", {20, 0, 0}, 1);
};

}  // namespace

TEST(CameraBrain, PicksTheActiveEnabledCameraOfHighestPriority) {
    struct Case {
        const char* what;
        std::function<void(Trio&)> change;
        const char* live;  // null: none
    };
    // Two cameras at the same priority are decided by which was raised or enabled last, not by
    // creation order, so the order of calls inside a change matters.
    const Case cases[] = {
        {"highest priority", [](Trio&) {}, "b"},
        {"disabled is never live", [](Trio& t) { t.b.SetEnabled(false); }, "a"},
        {"inactive object is never live", [](Trio& t) { t.b.object().SetActive(false); }, "a"},
        {"lowering priority hands over", [](Trio& t) { t.b.SetPriority(0); }, "a"},
        {"tie: the one raised last", [](Trio& t) { t.a.SetPriority(10); }, "a"},
        {"tie: raised last, even if made first", [](Trio& t) { t.c.SetPriority(10); t.a.SetPriority(10); }, "a"},
        {"tie: re-enabled last", [](Trio& t) {
             // Raising a to 10 ties it with b and would hand over to a, as in the case above.
             // Switching b off and on makes it the latest again, so b wins.
             t.a.SetPriority(10);
             t.b.SetEnabled(false);
             t.b.SetEnabled(true);
         }, "b"},
        {"setting the same priority is no raise", [](Trio& t) { t.a.SetPriority(10); t.b.SetPriority(10); }, "a"},
        {"none enabled", [](Trio& t) {
             for (VirtualCamera* v : {&t.a, &t.b, &t.c}) v->SetEnabled(false);
         }, nullptr},
    };
    for (const Case& c : cases) {
        // A new world per case keeps one change, and the raise order it leaves behind, from
        // reaching the next case.
        Trio t;
        // This frame makes b live first, so the change is tested as a handover from a running
        // camera and not as a first pick.
        t.rig.world->Frame();
        c.change(t);
        t.rig.world->Frame();
        VirtualCamera* live = t.rig.brain().LiveCamera();
        if (!c.live) {
            EXPECT_EQ(live, nullptr) << c.what;
        } else {
            // Stops the test on null, since the next line dereferences live.
            ASSERT_NE(live, nullptr) << c.what;
            EXPECT_EQ(live->name(), c.live) << c.what;
        }
    }
}

TEST(CameraBrain, LiveCameraDrivesTheMainCameraEveryFrameAfterAnimation) {
    Rig rig;
    VirtualCamera& v = rig.Camera("v", {1, 2, 3});
    // A yaw of 90 degrees turns the camera's own +z to world +x, which is the forward expected
    // below.
    v.transform().SetRotation(engine::rotation::Euler(0, 90, 0));
    v.lens = {40, 0.5f, 300};
    // A property clip kicking the field of view runs in the Animation stage.
    rig.world->AddHook(engine::Stage::Animation, [&](float) {
        // The value differs from frame to frame, so a stale copy shows up. If the brain read the
        // lens before the Animation stage, frame 1 would give 40 instead of 31, and frame 2 would
        // give 31 instead of 32.
        v.lens.fieldOfView = 30.0f + static_cast<float>(rig.world->frameCount());
    });
    for (int frame = 1; frame <= 3; ++frame) {
        rig.world->Frame();
        EXPECT_FLOAT_EQ(rig.main->fieldOfView, 30.0f + static_cast<float>(frame));
    }
    EXPECT_TRUE(Near(rig.mainPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(rig.mainForward(), {1, 0, 0}));
    EXPECT_FLOAT_EQ(rig.main->nearClip, 0.5f);
    EXPECT_FLOAT_EQ(rig.main->farClip, 300.0f);
}

TEST(CameraBrain, NoLiveCameraLeavesTheMainCameraAlone) {
    Rig rig;
    rig.main->transform().SetPosition({7, 7, 7});
    rig.main->fieldOfView = 50;
    rig.Camera("v", {1, 2, 3}).SetEnabled(false);
    rig.world->RunFrames(3);
    EXPECT_TRUE(Near(rig.mainPosition(), {7, 7, 7}));
    EXPECT_FLOAT_EQ(rig.main->fieldOfView, 50);
}

// Uses the brain's default blend of 0.5 s, which is 30 frames at 60 per second. The frame that
// notices the change counts as time zero, so the later checks fall 6, 15 and 30 frames after it.
TEST(CameraBrain, ChangeOfLiveCameraBlendsEasedThenLandsExactly) {
    Rig rig;
    VirtualCamera& a = rig.Camera("a", {0, 0, 0}, 10);
    VirtualCamera& b = rig.Camera("b", {10, 0, 0}, 1);
    a.lens.fieldOfView = 40;
    b.lens.fieldOfView = 80;
    // Lets a go live, so that raising b is a change with a pose to blend from.
    rig.world->Frame();
    b.SetPriority(20);

    rig.world->Frame();  // the change: nothing jumps yet
    EXPECT_EQ(rig.brain().LiveCamera(), &b);
    EXPECT_TRUE(rig.brain().IsBlending());
    EXPECT_TRUE(Near(rig.mainPosition(), {0, 0, 0}));

    rig.world->RunFrames(6);  // 0.1 s of 0.5 s: eased in, so behind a straight line's 2
    EXPECT_GT(rig.mainPosition().x, 0.5f);
    EXPECT_LT(rig.mainPosition().x, 1.5f);

    rig.world->RunFrames(9);  // halfway
    // At 15 of 30 frames the ease is at its midpoint, so position and field of view are both plain
    // averages: 5 between 0 and 10, 60 between 40 and 80.
    EXPECT_TRUE(Near(rig.mainPosition(), {5, 0, 0}));
    EXPECT_NEAR(rig.main->fieldOfView, 60.0f, 1e-3f);

    rig.world->RunFrames(15);  // 0.5 s: done
    EXPECT_FALSE(rig.brain().IsBlending());
    // Compared exactly, without a tolerance: a finished blend must leave the camera's own values,
    // with no interpolation remainder.
    EXPECT_EQ(rig.mainPosition(), Vec3(10, 0, 0));
    EXPECT_EQ(rig.main->fieldOfView, 80.0f);
}

TEST(CameraBrain, BlendOfZeroCuts) {
    Rig rig;
    rig.brain().SetDefaultBlend(CameraBlend{0});
    rig.Camera("a", {0, 0, 0}, 10);
    VirtualCamera& b = rig.Camera("b", {10, 0, 0}, 1);
    rig.world->Frame();
    b.SetPriority(20);
    // The same frame that sees the change already shows b's pose.
    rig.world->Frame();
    EXPECT_FALSE(rig.brain().IsBlending());
    EXPECT_EQ(rig.mainPosition(), Vec3(10, 0, 0));
}

TEST(CameraBrain, ChangeInTheMiddleOfABlendGoesOnFromWhatIsShown) {
    Rig rig;
    // A linear curve makes the expected positions simple fractions of the distance.
    rig.brain().SetDefaultBlend({0.5f, engine::BlendCurve::Linear});
    VirtualCamera& a = rig.Camera("a", {0, 0, 0}, 10);
    VirtualCamera& b = rig.Camera("b", {10, 0, 0}, 1);
    rig.world->Frame();
    b.SetPriority(20);
    // One frame to notice the change plus 15 of blending, 0.25 s of 0.5 s.
    rig.world->RunFrames(16);  // halfway to b
    const Vec3 shown = rig.mainPosition();
    EXPECT_TRUE(Near(shown, {5, 0, 0}));

    b.SetEnabled(false);  // back to a
    rig.world->Frame();
    EXPECT_EQ(rig.brain().LiveCamera(), &a);
    // The new blend starts from the pose on screen, x = 5. Starting from b's own pose would make
    // the picture jump to 10.
    EXPECT_TRUE(Near(rig.mainPosition(), shown));
    // The second blend takes its full 0.5 s although it has just 5 units to cover, so after 15
    // frames x is 2.5.
    rig.world->RunFrames(15);  // halfway from the shown pose to a
    EXPECT_TRUE(Near(rig.mainPosition(), {2.5f, 0, 0}));
    rig.world->RunFrames(15);
    EXPECT_EQ(rig.mainPosition(), Vec3(0, 0, 0));
}

TEST(CameraBrain, DestroyedLiveCameraHandsOverFromItsLastPose) {
    Rig rig;
    VirtualCamera& a = rig.Camera("a", {0, 0, 0}, 10);
    VirtualCamera& b = rig.Camera("b", {10, 0, 0}, 1);
    rig.world->Frame();
    rig.world->Destroy(a.object());
    rig.world->Frame();  // destroyed at the end of this frame
    // First frame without a. The blend has to start from a remembered pose, because the camera it
    // leaves no longer exists; a must not be used from here on.
    rig.world->Frame();
    EXPECT_EQ(rig.brain().LiveCamera(), &b);
    EXPECT_TRUE(Near(rig.mainPosition(), {0, 0, 0}));
    // The blend needs 30 frames after the change; one is to spare.
    rig.world->RunFrames(31);
    EXPECT_EQ(rig.mainPosition(), Vec3(10, 0, 0));
}

TEST(CameraBrain, ABlendBetweenCamerasAimingAtATargetSwingsRoundItAndKeepsItInView) {
    Rig rig;
    rig.brain().SetDefaultBlend({0.5f, engine::BlendCurve::Linear});
    engine::Transform& rider = rig.Target("rider", {0, 1, 0});
    VirtualCamera& front = rig.Camera("front", {1, 2, 5}, 10);
    VirtualCamera& back = rig.Camera("back", {0, 3, -6}, 1);
    // Both cameras aim at the same target, which is what lets the blend go round it.
    for (VirtualCamera* c : {&front, &back}) c->aim().lookAt = &rider;
    rig.world->Frame();
    back.SetPriority(20);
    for (int frame = 0; frame < 30; ++frame) {
        rig.world->Frame();
        // The cameras stand about 5.2 and 6.3 from the rider, so a path swinging between those
        // distances stays clear of the 4.5 limit. A dot product of 0.99 allows the aim to be about
        // 8 degrees off.
        const Vec3 toRider = rider.position() - rig.mainPosition();
        // A straight line from front to back would pass within half a metre of the rider.
        EXPECT_GT(engine::Magnitude(toRider), 4.5f) << "frame " << frame;
        EXPECT_GT(glm::dot(rig.mainForward(), engine::Normalized(toRider)), 0.99f) << "frame " << frame;
    }
    // The loop's first frame was the start of the blend, so it ended at 29 of 30 steps; these
    // frames finish it.
    rig.world->RunFrames(5);
    EXPECT_TRUE(Near(rig.mainPosition(), {0, 3, -6}));
}

// A level loaded after another starts on its own camera: the main camera,
// kept across the load, cuts to it instead of sweeping over from where the
// old scene's camera last stood. A change of camera inside the new scene
// blends as usual.
TEST(CameraBrain, ANewSceneStartsWithACutThenBlendsAsUsual) {
    camtest::Rig rig;
    // The rig's pointer to the main camera is used after the load, so the object has to survive
    // it.
    rig.main->object().KeepAcrossLoads();
    auto scene = [&](float x) {
        // x is captured by value because the returned builder runs after this call has ended.
        return [&rig, x](engine::World&) {
            rig.Camera("start", {x, 0, 0}, 10);
            rig.Camera("follow", {x + 10, 0, 0}, 1);
        };
    };
    rig.world->SetBuildTable({{"One", scene(0)}, {"Two", scene(400)}});
    rig.world->StartScene(0);
    rig.world->RunFrames(3);
    EXPECT_EQ(rig.mainPosition(), Vec3(0, 0, 0));

    rig.world->LoadScene("Two");
    rig.world->Frame();  // loads at the end of this frame
    rig.world->Frame();
    EXPECT_FALSE(rig.brain().IsBlending());
    // Scene One's camera stood at 0, so even a slight blend from it would miss 400.
    EXPECT_EQ(rig.mainPosition(), Vec3(400, 0, 0));

    VirtualCamera* follow = nullptr;
    // The builder hands nothing back, so the new scene's camera is looked up by name.
    for (const auto& o : rig.world->ActiveScene().objects())
        if (o->name == "follow") follow = o->GetComponent<VirtualCamera>();
    ASSERT_NE(follow, nullptr);
    follow->SetPriority(20);
    rig.world->Frame();
    EXPECT_TRUE(rig.brain().IsBlending());
    // The first frame of the blend still shows the pose of "start" at 400, while "follow" stands
    // at 410.
    EXPECT_EQ(rig.mainPosition(), Vec3(400, 0, 0));
}
