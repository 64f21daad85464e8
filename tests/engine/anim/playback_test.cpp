// Playing one state: poses at known times, wrapping and holding, refusing
// unknown names, the enabled switch and root motion.
#include "anim_test_support.h"

using engine::AnimationCurve;
using engine::Keyframe;
using engine::World;
using engine::anim::CurveClip;
using engine::anim::Parameters;
using engine::anim::Pose;
using engine::anim::PoseClip;
using test::AnimRig;

TEST(AnimPlayback, KeyframedClipPosesBonesAtKnownTimes) {
    // The arm rises to 90 degrees at 0.5 s and falls back at 1 s (straight
    // lines between keys); the head rises 1 m over the second.
    auto clip = std::make_shared<CurveClip>();
    // Each key is time, value, then the slopes in and out. 90 degrees in 0.5 s is 180 per second,
    // so these slopes make the lines straight, and the peak changes from 180 to -180. No length is
    // given to the clip; the expected times rely on the last key, at 1 s, setting it.
    clip->BoneRotation(
            "Arm", {.x = AnimationCurve({Keyframe{0, 0, 180, 180}, Keyframe{0.5f, 90, 180, -180},
                                         Keyframe{1, 0, -180, -180}})})
        .BonePosition("Head", {.y = AnimationCurve::Linear(0, 0, 1, 1)});
    struct Case {
        float startAt;  // normalized
        int frames;
        float arm;  // degrees
        float headY;
    };
    // At 1/60 s a frame, 15 frames are 0.25 s, halfway up to 90, so 45. The last case starts at
    // 0.25 and runs another 0.25 s, which lands on the peak.
    const Case cases[] = {
        {0, 15, 45, 0.25f}, {0, 30, 90, 0.5f}, {0, 45, 45, 0.75f}, {0.25f, 15, 90, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.startAt) + " for " + std::to_string(c.frames) +
                     " frames");
        World w(test::TestOptions());
        AnimRig rig(w);
        rig.animator.AddState("Wave", clip, {.loop = false});
        rig.animator.Play("Wave", 0, c.startAt);
        w.RunFrames(c.frames);
        EXPECT_NEAR(test::Degrees(rig.arm), c.arm, 0.05f);
        EXPECT_NEAR(rig.head.localPosition().y, c.headY, 1e-4f);
        // headY also serves as the expected time, because the head rises 1 m over a clip of 1 s.
        EXPECT_NEAR(rig.animator.CurrentNormalizedTime(), c.headY, 1e-4f);
        EXPECT_EQ(rig.animator.CurrentStateName(), "Wave");
    }
}

TEST(AnimPlayback, LoopingStatesWrapAndOthersHoldTheirLastPose) {
    // A procedural clip of 1 s that puts the arm at x = its time.
    auto clip = PoseClip::Make(1.0f, [](float t, const Parameters&, Pose& pose) {
        // Writing the clip time into the position lets the test see which time the pose was
        // sampled at. With a length of 1 s it equals the normalized time.
        pose.SetPosition("Arm", {t, 0, 0});
    });
    struct Case {
        float speed;
        bool loop;
        int frames;
        float normalized;
    };
    // 90 frames are 1.5 s: a loop shows 0.5, a single run stays at 1. Speed 2 reaches the same 1.5
    // in 45 frames. Speed -1 goes to -0.5, which wraps to 0.5.
    const Case cases[] = {
        {1, true, 30, 0.5f}, {1, true, 90, 0.5f},  {1, false, 30, 0.5f}, {1, false, 90, 1.0f},
        {2, true, 45, 0.5f}, {2, false, 90, 1.0f}, {-1, true, 30, 0.5f},  // backward wraps past the
                                                                          // start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + (c.loop ? " looping" : " once") + ", " +
                     std::to_string(c.frames) + " frames");
        World w(test::TestOptions());
        AnimRig rig(w);
        rig.animator.AddState("Pedal", clip, {.speed = c.speed, .loop = c.loop});
        rig.animator.Play("Pedal");
        w.RunFrames(c.frames);
        EXPECT_NEAR(rig.animator.CurrentNormalizedTime(), c.normalized, 1e-4f);
        EXPECT_NEAR(rig.arm.localPosition().x, c.normalized, 1e-4f);
    }
}

TEST(AnimPlayback, UnknownStateOrLayerLogsOneErrorAndChangesNothing) {
    struct Case {
        const char* label;
        std::function<void(engine::anim::Animator&)> act;
        const char* named;  // what the error line must name besides the object
    };
    // The first three name a state that does not exist. In the last, Ride exists but on the base
    // layer, so the error has to name the layer that was asked for.
    const Case cases[] = {
        {"Play", [](auto& a) { a.Play("Jumpp"); }, "Jumpp"},
        {"CrossFade", [](auto& a) { a.CrossFade("Jumpp", 0.5f); }, "Jumpp"},
        {"CrossFadeCurrent", [](auto& a) { a.CrossFadeCurrent("Jumpp", 0.5f); }, "Jumpp"},
        {"a state of another layer", [](auto& a) { a.Play("Ride", 1); }, "layer 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::Journal j;
        World w(test::TestOptions());
        AnimRig rig(w);
        // The recorder turns a stray enter or exit into a journal entry, which the state name
        // alone would not reveal if Ride were restarted.
        rig.animator.AddState("Ride", test::Hold(1, 30)).AddBehaviour<test::Recorder>(j, "Ride");
        rig.animator.Play("Ride");
        w.RunFrames(12);
        // Drops what starting Ride noted, so that anything found later comes from the refused
        // call.
        j.clear();
        const float before = rig.animator.CurrentNormalizedTime();

        // Capturing starts after the setup, so the count of one line covers just the call under
        // test.
        engine::LogCapture log;
        c.act(rig.animator);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.lines()[0].error);
        EXPECT_TRUE(log.Contains("Rider"));
        EXPECT_TRUE(log.Contains(c.named));
        EXPECT_EQ(rig.animator.CurrentStateName(), "Ride");
        // Compared exactly: no frame has run since the reading, so any difference would come from
        // the refused call.
        EXPECT_EQ(rig.animator.CurrentNormalizedTime(), before);
        EXPECT_FALSE(rig.animator.IsInTransition());
        EXPECT_TRUE(j.empty());
        w.RunFrames(6);
        // 12 frames before the call and 6 after make 18/60 = 0.3, so playback went on undisturbed.
        EXPECT_NEAR(rig.animator.CurrentNormalizedTime(), 0.3f, 1e-4f);
    }
}

TEST(AnimPlayback, DisabledAnimatorNeitherAdvancesNorPoses) {
    World w(test::TestOptions());
    AnimRig rig(w);
    rig.animator.AddState("Pedal", PoseClip::Make(1.0f, [](float t, const Parameters&, Pose& pose) {
                              pose.SetPosition("Arm", {t, 0, 0});
                          }));
    rig.animator.Play("Pedal");
    w.RunFrames(12);
    rig.animator.SetEnabled(false);
    rig.arm.SetLocalPosition({5, 0, 0});  // the ragdoll has the arm now
    w.RunFrames(20);
    // Still the 12/60 reached before switching off; the 20 frames since do not count. The arm
    // stays at 5 because no pose is written over it.
    EXPECT_NEAR(rig.animator.CurrentNormalizedTime(), 0.2f, 1e-4f);
    EXPECT_EQ(rig.arm.localPosition().x, 5.0f);

    rig.animator.SetEnabled(true);
    w.RunFrames(6);
    // Playback resumes from 0.2 and adds 6/60. Had the clock run on while disabled, this would be
    // about 0.533. The pose also takes the arm back from 5.
    EXPECT_NEAR(rig.animator.CurrentNormalizedTime(), 0.3f, 1e-4f);
    EXPECT_NEAR(rig.arm.localPosition().x, 0.3f, 1e-4f);
}

TEST(AnimPlayback, RootMotionMovesTheRiderOnlyWhenSwitchedOn) {
    // 2 m forward per loop of 1 s.
    auto clip = std::make_shared<CurveClip>();
    clip->RootPosition({.z = AnimationCurve::Linear(0, 0, 1, 2)});
    struct Case {
        bool apply;
        float yaw;  // degrees the rider faces, about y
        int frames;
        engine::Vec3 expected;
    };
    // At 2 m a second, 30 frames give 1 m and 90 frames give 3 m. Crossing the wrap must keep
    // adding distance and not pull the rider back by the 2 m of the finished loop. With a yaw of
    // 90 the clip's +z points along world +x. With the switch off the rider stays at the origin.
    const Case cases[] = {
        {false, 0, 90, {0, 0, 0}},
        {true, 0, 30, {0, 0, 1}},
        {true, 0, 90, {0, 0, 3}},   // across a wrap: 1.5 loops
        {true, 90, 30, {1, 0, 0}},  // along where the rider faces
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.apply ? "on" : "off") + ", yaw " + std::to_string(c.yaw) + ", " +
                     std::to_string(c.frames) + " frames");
        World w(test::TestOptions());
        AnimRig rig(w);
        rig.rider.transform().SetLocalEulerAngles({0, c.yaw, 0});
        rig.animator.applyRootMotion = c.apply;
        rig.animator.AddState("Roll", clip);
        rig.animator.Play("Roll");
        w.RunFrames(c.frames);
        // Measured as a distance, so drift along any axis counts; the tolerance leaves room for
        // rounding over up to 90 frames.
        EXPECT_LT(engine::Distance(rig.rider.transform().localPosition(), c.expected), 1e-3f);
    }
}
