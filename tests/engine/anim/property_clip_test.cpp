// Property clips: float properties through setters and transforms of other
// objects, weighed by layers against their rest values.
#include "anim_test_support.h"

using engine::AnimationCurve;
using engine::World;
using engine::anim::CurveClip;
using engine::anim::FloatProperty;

namespace {

// A plain component to be driven through a setter. Its initial 60 equals the first key of the zoom
// curve.
struct Lens : engine::Behaviour {
    float fieldOfView = 60;  // degrees
};

}  // namespace

TEST(AnimPropertyClip, DrivesAFloatSetterAndATransformsLocalPoseOverTime) {
    struct Case {
        int frames;
        float fov;
        float badgeY;
        float badgeScaleX;
    };
    // At 30 frames the curves are halfway: 60 + 30 / 2 = 75, 2 / 2 = 1 and 1 + 2 / 2 = 2. The
    // 120-frame case passes the end by 1 s and must keep the last values, as the state does not
    // loop.
    const Case cases[] = {{30, 75, 1, 2}, {60, 90, 2, 3}, {120, 90, 2, 3}};  // held once done
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames");
        World w(test::TestOptions());
        auto& lens = w.CreateObject("Camera").AddComponent<Lens>();
        auto& badge = w.CreateObject("Badge").transform();
        // The animator sits on an object of its own; the clip reaches the lens and the badge
        // through references, not by bone names.
        auto& director = w.CreateObject("Director").AddComponent<engine::anim::Animator>();
        auto clip = std::make_shared<CurveClip>();
        // The setter holds a reference to the lens, so the lens is also passed as the property's
        // owner, which lets the write be skipped once it is destroyed.
        clip->Value(FloatProperty::Make(lens, [&lens](float v) { lens.fieldOfView = v; }),
                    AnimationCurve::Linear(0, 60, 1, 90))
            .LocalPosition(badge, {.y = AnimationCurve::Linear(0, 0, 1, 2)})
            .LocalScale(badge, {.x = AnimationCurve::Linear(0, 1, 1, 3)});
        director.AddState("Finish", clip, {.loop = false});
        director.Play("Finish");
        w.RunFrames(c.frames);
        EXPECT_NEAR(lens.fieldOfView, c.fov, 1e-3f);
        EXPECT_NEAR(badge.localPosition().y, c.badgeY, 1e-4f);
        EXPECT_NEAR(badge.localScale().x, c.badgeScaleX, 1e-4f);
        EXPECT_EQ(badge.localScale().y, 1.0f);  // axes without keys keep scale 1
    }
}

TEST(AnimPropertyClip, ALighterLayerBlendsAFloatTowardItsRestValueIfItHasOne) {
    struct Case {
        std::optional<float> rest;
        float expected;
    };
    // At weight 0.5 the value lies midway between rest and clip: 60 + 0.5 * (90 - 60) = 75. With
    // no rest value there is nothing to blend toward, and the full 90 is written despite the
    // weight.
    const Case cases[] = {{60.0f, 75}, {std::nullopt, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest ? "with a rest value" : "without a rest value");
        World w(test::TestOptions());
        auto& lens = w.CreateObject("Camera").AddComponent<Lens>();
        auto& director = w.CreateObject("Director").AddComponent<engine::anim::Animator>();
        auto zoom = std::make_shared<CurveClip>(1.0f);
        // A property has a setter but no getter here, so its rest value has to be handed in.
        zoom->Value(FloatProperty::Make(
                        lens, [&lens](float v) { lens.fieldOfView = v; }, c.rest),
                    test::Constant(90));
        director.AddLayer("Zoom", 0.5f).AddState("In", zoom);
        director.Play("In", 1);
        w.Frame();
        EXPECT_NEAR(lens.fieldOfView, c.expected, 1e-4f);
    }
}
