// The kinds of values a tween moves: floats, integers, vectors, colours, fill
// amounts and alphas, absolute and relative.
#include <gtest/gtest.h>

#include <cmath>

#include "tween_support.h"

using engine::Color;
using engine::Vec3;
using engine::tween::Ease;
using test::TweenTest;
namespace tween = engine::tween;

// Runs tweens over different value types through plain getter and setter lambdas, without a
// Watched. Each test starts from known values, steps the world past half way or to the end, and
// compares what the setters left in the local variables. End values must be exact, and relative
// ends are added to the start read when the tween begins. The lambdas capture locals by reference,
// so those have to live as long as the frames that write to them.
TEST_F(TweenTest, IntegersVectorsAndColoursMoveAndEndExactly) {
    int score = 0;
    Vec3 at{1, 1, 1};
    Color tint{0, 0, 0, 1};
    std::vector<int> scores;
    tween::To([&] { return score; }, [&](int v) { score = v; }, 10, 1.0f).OnUpdate([&] {
        scores.push_back(score);
    });
    tween::To([&] { return at; }, [&](Vec3 v) { at = v; }, {3, -1, 1}, 1.0f);
    tween::To([&] { return tint; }, [&](Color c) { tint = c; }, {1, 0.5f, 0.25f, 0}, 1.0f);
    world.RunFrames(30);
    EXPECT_EQ(score, 5);
    EXPECT_NEAR(at.x, 2, 1e-4f);
    // From 1 down to -1, so half way is 0.
    EXPECT_NEAR(at.y, 0, 1e-4f);
    EXPECT_NEAR(tint.r, 0.5f, 1e-4f);
    EXPECT_NEAR(tint.b, 0.125f, 1e-4f);
    EXPECT_NEAR(tint.a, 0.5f, 1e-4f);
    world.RunFrames(30);
    EXPECT_EQ(score, 10);
    EXPECT_EQ(at, Vec3(3, -1, 1));
    EXPECT_EQ(tint, (Color{1, 0.5f, 0.25f, 0}));
    // Whole steps that only ever go up on a linear tween.
    EXPECT_TRUE(std::is_sorted(scores.begin(), scores.end()));
    // Frame 1 is at 10 / 60, about 0.17, which is still the whole number 0.
    EXPECT_EQ(scores.front(), 0);
}

TEST_F(TweenTest, FillAndFadeStayWithinZeroAndOne) {
    float fill = 0.2f, alpha = 1.0f, free = 0.0f;
    // Each low starts at 1 and each high at 0, so the first update replaces them.
    float fillLow = 1, fillHigh = 0, alphaLow = 1, alphaHigh = 0, freeHigh = 0;
    tween::Fill([&] { return fill; }, [&](float v) { fill = v; }, 1.5f, 1.0f)  // asks past full
        .SetEase(Ease::OutElastic)
        .OnUpdate([&] {
            fillLow = std::min(fillLow, fill);
            fillHigh = std::max(fillHigh, fill);
        });
    // InOutBack swings past both ends: on the way from 1 to 0 it would go above 1 early and below
    // 0 late, so both limits are put to the test.
    tween::Fade([&] { return alpha; }, [&](float v) { alpha = v; }, 0.0f, 1.0f)
        .SetEase(Ease::InOutBack)
        .OnUpdate([&] {
            alphaLow = std::min(alphaLow, alpha);
            alphaHigh = std::max(alphaHigh, alpha);
        });
    // The same overshooting curve on a plain float does leave [0, 1].
    tween::To([&] { return free; }, [&](float v) { free = v; }, 1.0f, 1.0f)
        .SetEase(Ease::OutElastic)
        .OnUpdate([&] { freeHigh = std::max(freeHigh, free); });
    world.RunFrames(60);
    EXPECT_GE(fillLow, 0.2f);
    // Exactly 1, although both the target of 1.5 and the elastic curve ask for more.
    EXPECT_EQ(fillHigh, 1.0f);
    EXPECT_EQ(fill, 1.0f);
    EXPECT_GE(alphaLow, 0.0f);
    EXPECT_LE(alphaHigh, 1.0f);
    EXPECT_EQ(alpha, 0.0f);
    // Proves that the curve really overshoots; without it the limits above could hold for no
    // reason.
    EXPECT_GT(freeHigh, 1.0f);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
    float x = 2.0f;
    tween::To([&] { return x; }, [&](float v) { x = v; }, 3.0f, 0.5f).SetRelative();
    auto& o = world.CreateObject("mover");
    o.transform().SetPosition({1, 1, 1});
    // The delay is 15 frames and the start is read when it ends. The end is therefore (2, 2, 2) +
    // (0, 5, 0) and not (1, 6, 1).
    tween::Move(o.transform(), {0, 5, 0}, 0.5f).SetRelative().SetDelay(0.25f);
    world.Frame();
    o.transform().SetPosition({2, 2, 2});  // moved during the delay: the offset starts here
    world.RunFrames(60);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(o.transform().position(), Vec3(2, 7, 2));
}

TEST_F(TweenTest, MissingGetterOrSetterIsRefused) {
    engine::LogCapture log;
    auto t = tween::Fade(
        nullptr, [](float) {}, 0.0f, 1.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(log.Contains("without a getter and a setter"));
    // Runs frames to show that no tween was left behind that would call the empty getter.
    world.RunFrames(2);
}
