// When tweens move and finish: completion frames, delays, loops, the update
// callback, time scale, pausing and the handle's controls.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tween_support.h"

using engine::tween::Ease;
using engine::tween::kLoopForever;
using engine::tween::LoopType;
using engine::tween::Tween;
using test::TweenTest;
using test::Watched;

// Pins down on which frame a tween moves and completes, and what its handle may still change. The
// rule behind most of the numbers is that a tween made in frame n takes its first step in frame n
// + 1 and, lasting s seconds, completes in frame n + 60 * s. Delays, further loops, pauses and a
// slower time scale push that frame back. Tests make a tween on a Watched, step the world to a
// chosen frame and compare the value and the noted frames. Once a tween is over, its handle stays
// usable but has no effect.
TEST_F(TweenTest, EndValueIsExactOnTheFrameItsDurationIsReached) {
    struct Case {
        float seconds;
        int framesBefore;    // frames run before the tween is made
        int framesToFinish;  // frames after the one it was made in
    };
    // Six float steps of 1/60 need not add up to exactly 0.1, yet the tween must not slip to a
    // seventh frame. Cases with framesBefore above zero show that the count starts at the frame
    // the tween was made in.
    const Case cases[] = {
        {1.0f, 0, 60},  {0.5f, 0, 30},  {0.1f, 0, 6}, {1.0f / 60.0f, 0, 1},
        {0.25f, 7, 15}, {2.0f, 3, 120}, {0.0f, 4, 1},  // zero length: the next frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s after " << c.framesBefore << " frames");
        world.RunFrames(c.framesBefore);
        const long long made = world.frameCount();
        // The setter keeps a pointer to v, so the tween has to be over before v goes out of scope
        // at the end of the case.
        Watched v;
        // Neither 0.3 nor 0.7 is exact in binary, so start plus difference could miss 0.7f by a
        // rounding step.
        v.value = 0.3f;
        TweenOf(v, 0.7f, c.seconds);
        EXPECT_EQ(v.writes, 0) << "a new tween waits for the next frame";
        // Stops one frame short to catch a completion that comes too early. For the zero-length
        // case this runs no frame at all.
        RunTo(made + c.framesToFinish - 1);
        EXPECT_EQ(v.completed, -1);
        if (c.seconds > 0) {
            EXPECT_LT(v.value, 0.7f);
        }
        world.Frame();
        EXPECT_EQ(v.completed, made + c.framesToFinish);
        EXPECT_EQ(v.value, 0.7f);  // exactly: no float drift
        // Completion must not repeat, and the first write must have come one frame after the tween
        // was made.
        world.RunFrames(5);
        EXPECT_EQ(v.completions, 1);
        EXPECT_EQ(v.firstWrite, made + 1);
    }
}

TEST_F(TweenTest, MidwayValuesFollowTheEasing) {
    Watched lin, quad;
    TweenOf(lin, 10.0f, 1.0f);
    TweenOf(quad, 10.0f, 1.0f).SetEase(Ease::InQuad);
    RunTo(15);
    EXPECT_NEAR(lin.value, 2.5f, 1e-4f);
    // InQuad squares the progress: 0.25 * 0.25 * 10 = 0.625 here, and 0.5 * 0.5 * 10 = 2.5 at
    // frame 30.
    EXPECT_NEAR(quad.value, 0.625f, 1e-4f);
    RunTo(30);
    EXPECT_NEAR(lin.value, 5.0f, 1e-4f);
    EXPECT_NEAR(quad.value, 2.5f, 1e-4f);
}

TEST_F(TweenTest, MadeDuringAFrameItFirstMovesTheNextFrame) {
    auto& probe = world.CreateObject("maker").AddComponent<test::Probe>(journal, "maker");
    probe.noteFrames = probe.notePhysics = false;
    Watched v;
    world.RunFrames(2);
    // Makes the tween from inside the frame, where the same frame's tween stage is still to come
    // and could pick it up too early.
    probe.onFrame = [&] {
        TweenOf(v, 1.0f, 0.5f);
        probe.onFrame = nullptr;
    };
    world.Frame();  // frame 3: made in Frame(), before the Tweens stage
    EXPECT_EQ(v.writes, 0);
    world.Frame();
    EXPECT_EQ(v.firstWrite, 4);
    RunTo(40);
    // Made in frame 3 and 30 frames long, so it ends on frame 33, as if made between frames.
    EXPECT_EQ(v.completed, 33);
}

TEST_F(TweenTest, DelayCountsLikeTheDurationAndTheStartIsReadWhenItStarts) {
    Watched v;
    v.value = 2.0f;
    int updates = 0;
    TweenOf(v, 4.0f, 0.5f).SetDelay(0.5f).OnUpdate([&] { ++updates; });
    RunTo(20);
    EXPECT_EQ(v.writes, 0);
    v.value = 3.0f;  // changed while the tween waits: it starts from here
    RunTo(29);
    EXPECT_EQ(v.writes, 0);
    world.Frame();  // 0.5 s: it starts, at its start value
    // The delay uses up exactly 30 frames and leaves no time over, so the first write is the start
    // value itself.
    EXPECT_EQ(v.firstWrite, 30);
    EXPECT_EQ(v.value, 3.0f);
    RunTo(45);
    // Half way from 3 to 4. A start value read when the tween was made would give 3.0 here, half
    // way from 2 to 4.
    EXPECT_NEAR(v.value, 3.5f, 1e-4f);
    RunTo(59);
    EXPECT_EQ(v.completed, -1);
    world.Frame();
    EXPECT_EQ(v.completed, 60);
    EXPECT_EQ(v.value, 4.0f);
    // One more than the 30 frames of the duration, because the frame it starts on counts too. The
    // delay itself brings no updates.
    EXPECT_EQ(updates, 31) << "once per frame it advanced: frames 30 to 60";
}

TEST_F(TweenTest, UpdateCallbackRunsOncePerFrameItAdvances) {
    Watched v;
    std::vector<long long> frames;
    std::vector<float> seen;  // the value as the callback sees it
    TweenOf(v, 1.0f, 0.5f).OnUpdate([&] {
        frames.push_back(world.frameCount());
        seen.push_back(v.value);
    });
    // Ten frames past the end, to show that the callback stops together with the tween.
    RunTo(40);
    ASSERT_EQ(frames.size(), 30u);
    EXPECT_EQ(frames.front(), 1);
    EXPECT_EQ(frames.back(), 30);
    // Index 14 is the call of frame 15, half way through the 30 frames.
    EXPECT_NEAR(seen[14], 0.5f, 1e-4f) << "the value is set before the callback";
    EXPECT_EQ(seen.back(), 1.0f);
}

TEST_F(TweenTest, LoopsRestartOrYoyoAtKnownTimes) {
    struct Sample {
        long long frame;
        float value;
    };
    struct Case {
        LoopType type;
        int loops;
        std::vector<Sample> samples;  // 0 -> 1, linear, 0.5 s a loop
        long long completesOn;
        float finalValue;
    };
    // A loop is 30 frames, and its end value shows on its last frame before the next loop begins.
    // Yoyo turns round instead: frame 36 is 6 of 30 frames down, so 1 - 0.2 = 0.8, and frame 66 is
    // 6 frames up again, so 0.2. An even number of yoyo loops ends on the start value, an odd
    // number on the end value.
    const Case cases[] = {
        {LoopType::Restart,
         3,
         {{15, 0.5f}, {30, 1.0f}, {31, 1.0f / 30}, {45, 0.5f}, {75, 0.5f}},
         90,
         1.0f},
        {LoopType::Yoyo, 2, {{15, 0.5f}, {30, 1.0f}, {36, 0.8f}, {45, 0.5f}}, 60, 0.0f},
        {LoopType::Yoyo, 3, {{45, 0.5f}, {60, 0.0f}, {66, 0.2f}}, 90, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.type == LoopType::Yoyo ? "yoyo " : "restart ") << c.loops);
        Watched v;
        long long start = world.frameCount();
        TweenOf(v, 1.0f, 0.5f).SetLoops(c.loops, c.type);
        for (const Sample& s : c.samples) {
            RunTo(start + s.frame);
            EXPECT_NEAR(v.value, s.value, 1e-4f) << "frame " << s.frame;
        }
        RunTo(start + c.completesOn - 1);
        EXPECT_EQ(v.completed, -1);
        world.Frame();
        EXPECT_EQ(v.completed, start + c.completesOn);
        EXPECT_EQ(v.value, c.finalValue);
    }
}

TEST_F(TweenTest, InfiniteLoopsNeverCompleteUntilKilled) {
    Watched v;
    Tween t = TweenOf(v, 1.0f, 0.25f).SetLoops(kLoopForever, LoopType::Yoyo);
    // Seeded the wrong way round, so that the first values replace both.
    float low = 1, high = 0;
    // 600 frames are 40 loops of 15 frames.
    for (int i = 0; i < 600; ++i) {
        world.Frame();
        low = std::min(low, v.value);
        high = std::max(high, v.value);
    }
    EXPECT_EQ(v.completions, 0);
    EXPECT_TRUE(t.IsActive());
    // Exact, because the turning points fall on whole frames and are written without rounding.
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 1.0f);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    int writes = v.writes;
    world.RunFrames(10);
    EXPECT_EQ(v.writes, writes);
    EXPECT_EQ(v.completions, 0);
    EXPECT_EQ(engine::tween::Runner().ActiveCount(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroFreezesUnlessTheTweenIgnoresIt) {
    Watched scaled, unscaled;
    TweenOf(scaled, 1.0f, 1.0f);
    TweenOf(unscaled, 1.0f, 1.0f).SetIgnoreTimeScale();
    RunTo(10);
    world.SetTimeScale(0);
    RunTo(40);
    // Ten frames of progress, although 30 more frames have run at scale zero.
    EXPECT_NEAR(scaled.value, 10.0f / 60, 1e-4f);
    int frozenWrites = scaled.writes;
    RunTo(60);
    EXPECT_EQ(unscaled.completed, 60);
    EXPECT_EQ(scaled.writes, frozenWrites) << "frozen time does not advance it";
    world.SetTimeScale(0.5f);
    RunTo(80);  // 20 frames at half speed: 10 frames of time
    EXPECT_NEAR(scaled.value, 20.0f / 60, 1e-4f);
    world.SetTimeScale(1);
    RunTo(200);
    // 20 of its 60 frames of time are done by frame 80, so 40 remain at full speed.
    EXPECT_EQ(scaled.completed, 80 + 40);
}

TEST_F(TweenTest, PauseHoldsAndPlayGoesOn) {
    Watched v;
    Tween t = TweenOf(v, 1.0f, 1.0f);
    RunTo(10);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    float held = v.value;
    RunTo(30);
    EXPECT_EQ(v.value, held);
    t.Play();
    EXPECT_TRUE(t.IsPlaying());
    RunTo(100);
    // Ten frames ran before the pause and it held for 20, so the remaining 50 end on frame 80.
    EXPECT_EQ(v.completed, 80);
}

TEST_F(TweenTest, KillCompleteAndFinishedHandles) {
    Watched killed, jumped, completed;
    Tween k = TweenOf(killed, 1.0f, 1.0f);
    Tween j = TweenOf(jumped, 1.0f, 1.0f).SetLoops(3, LoopType::Yoyo);
    Tween c = TweenOf(completed, 5.0f, 1.0f).SetLoops(kLoopForever);
    RunTo(20);
    float at = killed.value;
    k.Kill();
    j.Kill(true);  // to the end of its last loop: a yoyo of 3 ends on the end value
    c.Complete();  // loops forever: to the end of the loop it is in
    EXPECT_EQ(killed.value, at);
    EXPECT_EQ(killed.completions, 0);
    // Both jumps write the final value and complete inside the call, still on frame 20.
    EXPECT_EQ(jumped.value, 1.0f);
    EXPECT_EQ(jumped.completed, 20);
    EXPECT_EQ(completed.value, 5.0f);
    EXPECT_EQ(completed.completed, 20);
    // Past frame 180, where the three loops of j would have ended by themselves, so a second
    // completion would be seen.
    RunTo(200);
    EXPECT_EQ(killed.value, at);
    EXPECT_EQ(jumped.completions, 1);
    EXPECT_EQ(completed.completions, 1);
    // Finished handles do nothing, and say so.
    for (const Tween& h : {k, j, c}) {
        // The list holds copies of the handles, so this also shows that a copy knows its tween is
        // over.
        EXPECT_FALSE(h.IsActive());
        EXPECT_FALSE(h.IsPlaying());
        // Each setter still returns a handle to chain on, but nothing is attached: the failing
        // callback must not run in the Complete and Kill below.
        h.SetDelay(1).SetEase(Ease::InQuad).OnComplete([] { FAIL(); }).Play();
        h.Complete();
        h.Kill(true);
    }
    EXPECT_EQ(jumped.completions, 1);
    // A handle that was never given a tween counts as false and accepts calls too.
    Tween empty;
    empty.Complete();
    EXPECT_FALSE(empty);
}

TEST_F(TweenTest, CompleteBeforeItStartedReadsTheStartValueFirst) {
    Watched v;
    v.value = 1.0f;
    // Still inside its 5 s delay, so the tween has not read its start yet. It would run from 1 to
    // 1 + 2 = 3 and back to 1.
    Tween t = TweenOf(v, 2.0f, 1.0f).SetRelative().SetDelay(5).SetLoops(2, LoopType::Yoyo);
    t.Complete();  // a yoyo of 2 ends back on its start value
    EXPECT_EQ(v.value, 1.0f);
    EXPECT_EQ(v.completions, 1);
}

// Uses its own world in an inner block instead of the fixture's, so that the handle can outlive
// it.
TEST(TweenHandle, OutlivesItsWorldAndDoesNothing) {
    Watched v;
    Tween t;
    {
        engine::World world(test::TestOptions());
        t = engine::tween::To(v.Getter(), v.Setter(world), 1.0f, 1.0f)
                .SetLoops(kLoopForever)
                .OnComplete([] { FAIL() << "the world's end completes nothing"; });
        world.RunFrames(3);
    }
    EXPECT_FALSE(t.IsActive());
    // The setter refers to the destroyed world, so these calls must not reach it.
    t.Complete();
    t.Kill(true);
    EXPECT_EQ(v.completions, 0);
}

TEST_F(TweenTest, ChangingTimingAfterTheStartIsRefused) {
    Watched v;
    Tween t = TweenOf(v, 1.0f, 1.0f);
    // One frame is enough to count as started, and after it the delay and the loops are fixed.
    world.Frame();
    engine::LogCapture log;
    t.SetDelay(3).SetLoops(4);
    EXPECT_TRUE(log.Contains("cannot change the delay"));
    EXPECT_TRUE(log.Contains("cannot change the loops"));
    RunTo(70);
    // The old timing holds. Four loops would have ended on frame 240 at the earliest.
    EXPECT_EQ(v.completed, 60);
}
