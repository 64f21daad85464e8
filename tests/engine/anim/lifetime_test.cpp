// Animators, bones and targets that are destroyed while animations run.
#include "anim_test_support.h"

using engine::AnimationCurve;
using engine::World;
using engine::anim::AnimationSystem;
using engine::anim::CurveClip;
using engine::anim::FloatProperty;

TEST(AnimLifetime, AnAnimatorWhoseObjectIsDestroyedIsDropped) {
    World w(test::TestOptions());
    test::AnimRig gone(w), kept(w);
    for (test::AnimRig* r : {&gone, &kept}) {
        r->animator.AddState("Ride", test::Hold(1, 30));
        r->animator.Play("Ride");
    }
    w.Frame();
    auto& system = w.Subsystem<AnimationSystem>();
    EXPECT_EQ(system.animatorCount(), 2u);
    w.Destroy(gone.rider);
    w.RunFrames(6);
    EXPECT_EQ(system.animatorCount(), 1u);
    EXPECT_NEAR(kept.animator.CurrentNormalizedTime(), 7 / 60.0f, 1e-4f);
}

TEST(AnimLifetime, DestroyedBonesAndTargetsAreSkipped) {
    World w(test::TestOptions());
    test::AnimRig rig(w);
    int writes = 0;
    struct Lens : engine::Behaviour {
        float fieldOfView = 60;
    };
    auto& camera = w.CreateObject("Camera");
    auto& lens = camera.AddComponent<Lens>();
    auto& badge = w.CreateObject("Badge");
    auto clip = test::Hold(1, 30);
    // The setter writes into the lens: run after the lens is gone, it would
    // write into freed memory.
    clip->Value(FloatProperty::Make(lens,
                                    [&lens, &writes](float v) { lens.fieldOfView = v, ++writes; }),
                AnimationCurve::Linear(0, 60, 1, 90))
        .LocalPosition(badge.transform(), {.x = AnimationCurve::Linear(0, 0, 1, 1)});
    rig.animator.AddState("Ride", clip);
    rig.animator.Play("Ride");
    w.RunFrames(3);
    EXPECT_EQ(writes, 3);

    engine::LogCapture log;
    w.Destroy(camera);
    w.Destroy(badge);
    w.Destroy(rig.hips.object());  // the arm goes with it
    w.RunFrames(10);
    EXPECT_EQ(log.lines().size(), 1u);  // once, not every frame
    EXPECT_TRUE(log.Contains("no bone 'Arm'"));
    EXPECT_EQ(writes, 4);  // the frame of the destroys still wrote
    EXPECT_NEAR(test::Degrees(rig.head), 0, 1e-5f);
    EXPECT_NEAR(rig.animator.CurrentNormalizedTime(), 13 / 60.0f, 1e-4f);
}
