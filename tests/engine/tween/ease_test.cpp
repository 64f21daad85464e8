// Easing curves: exact ends, known midpoints, and the relations between the
// In, Out and InOut forms of each family.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/tween.h"

using engine::tween::Ease;
using engine::tween::EaseName;
using engine::tween::Evaluate;
using engine::tween::kAllEases;

TEST(TweenEase, EveryCurveStartsAtZeroEndsAtOneAndIsContinuousThere) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(EaseName(e));
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        // The formula itself must run into the pinned ends, not jump to them.
        EXPECT_NEAR(Evaluate(e, 1e-6f), 0.0f, 0.01f);
        EXPECT_NEAR(Evaluate(e, 1.0f - 1e-6f), 1.0f, 0.01f);
        // Outside [0, 1] the time is clamped.
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
    }
}

TEST(TweenEase, KnownPointsOfTheCurves) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(engine::kPi / 4)},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, -0.0876975f},    // dips below 0 before it goes
        {Ease::OutElastic, 0.5f, 1.015625f},  // rings past 1
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::Flash, 0.125f, 1.0f},     // at the end value already after 1/8
        {Ease::Flash, 0.3f, 1.336140f},  // its peak
        {Ease::Flash, 0.9f, 1.00062f},   // nearly settled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f);
    }
}

TEST(TweenEase, OutMirrorsInAndInOutIsSymmetric) {
    struct Family {
        Ease in, out, inOut;
        bool inOutIsHalvedIn;  // InOut(t) = In(2t) / 2 on the first half
    };
    const Family families[] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack, false},  // InOut overshoots further
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(EaseName(f.in));
        EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-5f);
        for (float t : {0.1f, 0.25f, 0.4f, 0.6f, 0.75f, 0.9f}) {
            SCOPED_TRACE(t);
            EXPECT_NEAR(Evaluate(f.out, t), 1.0f - Evaluate(f.in, 1.0f - t), 1e-5f);
            EXPECT_NEAR(Evaluate(f.inOut, t), 1.0f - Evaluate(f.inOut, 1.0f - t), 1e-5f);
            if (f.inOutIsHalvedIn && t < 0.5f) {
                EXPECT_NEAR(Evaluate(f.inOut, t), Evaluate(f.in, 2 * t) / 2, 1e-5f);
            }
        }
        // In curves start slowly: below the straight line early on.
        EXPECT_LT(Evaluate(f.in, 0.25f), 0.25f);
    }
}
