// Layers over the base layer, and clips that read float parameters.
#include "anim_test_support.h"

using engine::World;
using engine::anim::BlendClip;
using engine::anim::Parameters;
using engine::anim::Pose;
using engine::anim::PoseClip;
using test::Hold;

TEST(AnimLayers, AnUpperLayerOverridesOnlyTheBonesItAnimatesByItsWeight) {
    struct Case {
        bool playing;  // does the upper layer play anything
        float weight;
        float arm;  // degrees
    };
    // The arm is 30 + weight * (90 - 30), so weight 0.5 gives 60. In the last case the weight is 1
    // but the layer plays nothing, and the 30 from below must come through.
    const Case cases[] = {{true, 1, 90}, {true, 0.5f, 60}, {true, 0, 30}, {false, 1, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(
            (c.playing ? "weight " + std::to_string(c.weight) : std::string("nothing on top")));
        World w(test::TestOptions());
        test::AnimRig rig(w);
        // Degrees reads the arm's own local rotation, so this turn of its parent does not add to
        // the arm's expected angle.
        rig.hips.SetLocalEulerAngles({10, 0, 0});  // animated by nobody
        auto ride = Hold(1, 30);
        // Only the base layer moves the head, so even an upper layer at full weight must leave it
        // at 1.
        ride->BonePosition("Head", {.y = test::Constant(1)});
        rig.animator.AddState("Ride", ride);
        rig.animator.AddLayer("Arms", c.weight).AddState("Wave", Hold(1, 90));
        rig.animator.Play("Ride");
        if (c.playing) rig.animator.Play("Wave", 1);
        w.RunFrames(3);
        EXPECT_NEAR(test::Degrees(rig.arm), c.arm, 0.05f);
        EXPECT_NEAR(rig.head.localPosition().y, 1, 1e-5f);
        EXPECT_NEAR(test::Degrees(rig.hips), 10, 0.05f);
        EXPECT_EQ(rig.animator.CurrentStateName(1), c.playing ? "Wave" : "");
    }
}

TEST(AnimLayers, AFloatParameterDrivesABlendBetweenTwoPoses) {
    // Riding holds the arm at 0 degrees; in the air a procedural pose lifts
    // it by the "Reach" parameter, and "Air" blends the two.
    auto ride = Hold(1, 0);
    auto air = PoseClip::Make(1, [](float, const Parameters& p, Pose& pose) {
        pose.SetEulerAngles("Arm", {p.Get("Reach"), 0, 0});
    });
    struct Case {
        float air;
        float reach;
        float arm;  // degrees
    };
    // The arm is Reach times Air, with Air limited to 0..1: 0.25 * 80 = 20, while 2 acts as 1 and
    // -1 acts as 0.
    const Case cases[] = {{0, 80, 0},  {0.25f, 80, 20}, {1, 80, 80},
                          {2, 80, 80}, {1, 40, 40},     {-1, 80, 0}};
    // One rig serves the whole table, so a changed parameter must show in the very next frame of a
    // state that is already playing.
    World w(test::TestOptions());
    test::AnimRig rig(w);
    rig.animator.AddState("Ride", BlendClip::Make(ride, air, "Air"));
    rig.animator.Play("Ride");
    for (const Case& c : cases) {
        SCOPED_TRACE("air " + std::to_string(c.air) + ", reach " + std::to_string(c.reach));
        rig.animator.SetFloat("Air", c.air);
        rig.animator.SetFloat("Reach", c.reach);
        w.Frame();
        EXPECT_NEAR(test::Degrees(rig.arm), c.arm, 0.05f);
        // The limit applies to the blend alone; the parameter still reads back as 2 or -1.
        EXPECT_EQ(rig.animator.GetFloat("Air"), c.air);
    }
    EXPECT_EQ(rig.animator.GetFloat("Never set"), 0.0f);
}
