// Cross-fades: their length, the pose along them, bones only one side
// animates, and fades cut short.
#include "anim_test_support.h"

using engine::World;
using test::Hold;
using test::AnimRig;

// The 0.5 passed to either call is a share of a state's length, not seconds. CrossFade measures it
// against the target and CrossFadeCurrent against the state being left, so one pair of clips gives
// 30 or 60 frames depending on the call.
TEST(AnimCrossFade, LastsAShareOfTheTargetsOrTheCurrentStatesLength) {
    // Short (1 s) holds the arm at 0 degrees, Long (2 s) at 90.
    struct Case {
        const char* from;
        const char* to;
        bool shareOfCurrent;
        int frames;  // the fade's length at 1/60 s a frame
    };
    const Case cases[] = {
        {"Short", "Long", false, 60},  // half of Long's 2 s
        {"Short", "Long", true, 30},   // half of Short's 1 s
        {"Long", "Short", false, 30},
        {"Long", "Short", true, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to +
                     (c.shareOfCurrent ? " (current)" : " (target)"));
        World w(test::TestOptions());
        AnimRig rig(w);
        // Not looping matters in the last case: Short runs its full 1 s during the fade and must
        // hold at normalized time 1 instead of wrapping to 0.
        rig.animator.AddState("Short", Hold(1, 0), {.loop = false});
        rig.animator.AddState("Long", Hold(2, 90), {.loop = false});
        rig.animator.Play(c.from);
        w.Frame();
        // Hold puts the arm at x = degrees / 90, so Short shows 0 and Long shows 1. The frame
        // before this has already posed the arm.
        const float start = rig.arm.localPosition().x,
                    end = std::string(c.to) == "Long" ? 1.0f : 0.0f;
        if (c.shareOfCurrent)
            rig.animator.CrossFadeCurrent(c.to, 0.5f);
        else
            rig.animator.CrossFade(c.to, 0.5f);
        // The target counts as current from the moment of the call, not from the end of the fade.
        EXPECT_EQ(rig.animator.CurrentStateName(), c.to);

        w.RunFrames(c.frames / 2);
        EXPECT_TRUE(rig.animator.IsInTransition());
        EXPECT_NEAR(rig.arm.localPosition().x, (start + end) / 2, 1e-4f);
        EXPECT_NEAR(test::Degrees(rig.arm), 45, 0.05f);
        // Stops one frame short of the end: for 60 frames this is 30 + 29, and the single frame
        // after it must finish the fade.
        w.RunFrames(c.frames / 2 - 1);
        EXPECT_TRUE(rig.animator.IsInTransition());
        w.Frame();
        EXPECT_FALSE(rig.animator.IsInTransition());
        EXPECT_NEAR(rig.arm.localPosition().x, end, 1e-5f);
        // The target's clock runs during the fade. After 60 frames into Long that is 1 s of 2 s,
        // or 0.5; after 30 frames it is 0.25.
        EXPECT_NEAR(rig.animator.CurrentNormalizedTime(),
                    c.frames / 60.0f / rig.animator.CurrentState()->Length(), 1e-4f);
    }
}

TEST(AnimCrossFade, ABoneOnlyTheOldStateAnimatesGoesBackToItsRestPose) {
    struct Case {
        float seconds;     // 0: Play
        float armHalfway;  // degrees, halfway through the fade
    };
    // Halfway through the fade the arm is between Wave's 90 and its rest of 20, so 55. Play has no
    // fade and shows 20 at once.
    for (const Case& c : {Case{1, 55}, Case{0, 20}}) {
        SCOPED_TRACE(c.seconds > 0 ? "cross-fade" : "Play");
        World w(test::TestOptions());
        AnimRig rig(w);
        // Set before the animator has posed anything, so that 20 degrees, not 0, is what the arm
        // returns to.
        rig.arm.SetLocalEulerAngles({20, 0, 0});  // the arm's rest pose
        auto look = std::make_shared<engine::anim::CurveClip>(1.0f);
        look->BonePosition("Head", {.y = test::Constant(2)});
        rig.animator.AddState("Wave", Hold(1, 90));
        rig.animator.AddState("Look", look);
        rig.animator.Play("Wave");
        w.Frame();
        EXPECT_NEAR(test::Degrees(rig.arm), 90, 0.05f);

        if (c.seconds > 0)
            rig.animator.CrossFadeSeconds("Look", c.seconds);
        else
            rig.animator.Play("Look");
        w.RunFrames(30);
        EXPECT_NEAR(test::Degrees(rig.arm), c.armHalfway, 0.05f);
        EXPECT_NEAR(rig.head.localPosition().y, c.seconds > 0 ? 1 : 2,
                    1e-4f);  // from its rest at 0
        // 70 frames in total, past the 60 of the fade.
        w.RunFrames(40);
        EXPECT_NEAR(test::Degrees(rig.arm), 20, 0.05f);
        EXPECT_NEAR(rig.head.localPosition().y, 2, 1e-5f);
    }
}

TEST(AnimCrossFade, AFadeCutShortFadesOnFromThePoseShown) {
    World w(test::TestOptions());
    AnimRig rig(w);
    rig.animator.AddState("Low", Hold(1, 0));
    rig.animator.AddState("High", Hold(1, 90));
    // The same pose as Low under another name, so the second fade goes to a third state and not
    // back to the first.
    rig.animator.AddState("Low2", Hold(1, 0));
    rig.animator.Play("Low");
    w.Frame();
    rig.animator.CrossFadeSeconds("High", 1.0f);
    w.RunFrames(30);
    ASSERT_NEAR(rig.arm.localPosition().x, 0.5f, 1e-4f);

    rig.animator.CrossFadeSeconds("Low2", 1.0f);
    w.Frame();  // no jump to either end
    // The new fade starts from the 0.5 on screen. One frame of 60 leaves 59/60 of it, about 0.492;
    // starting from High would give about 0.983. After 30 frames half of it is left, 0.25.
    EXPECT_NEAR(rig.arm.localPosition().x, 0.5f * 59 / 60, 1e-4f);
    w.RunFrames(29);
    EXPECT_NEAR(rig.arm.localPosition().x, 0.25f, 1e-4f);
    w.RunFrames(30);
    EXPECT_FALSE(rig.animator.IsInTransition());
    EXPECT_NEAR(rig.arm.localPosition().x, 0, 1e-5f);
}

TEST(AnimCrossFade, ALayerThatPlayedNothingFadesInOverTheLayersBelow) {
    World w(test::TestOptions());
    AnimRig rig(w);
    rig.animator.AddState("Ride", Hold(1, 0));
    rig.animator.AddLayer("Arms").AddState("Wave", Hold(1, 90));
    rig.animator.Play("Ride");
    // The last argument is the layer; the base layer is 0. Layer 1 has no old state to fade from,
    // so the arm goes from Ride's x of 0 below it to Wave's 1, passing 0.5 after 30 frames.
    rig.animator.CrossFadeSeconds("Wave", 1.0f, 1);
    w.RunFrames(30);
    EXPECT_NEAR(rig.arm.localPosition().x, 0.5f, 1e-4f);
    w.RunFrames(30);
    EXPECT_NEAR(rig.arm.localPosition().x, 1, 1e-5f);
}
