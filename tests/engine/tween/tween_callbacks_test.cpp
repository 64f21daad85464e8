// Tweens made, killed and completed from inside tween callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tween_support.h"

using engine::tween::LoopType;
using engine::tween::NewSequence;
using engine::tween::Tween;
using engine::tween::TweenSequence;
using test::TweenTest;
using test::Watched;

// Half a second is 30 frames here, so ends at 30, 60 and 90 show that no frame is lost or counted
// twice when one leg hands over to the next.
TEST_F(TweenTest, CompletionCallbackStartsTheNextTween) {
    Watched v;
    std::vector<long long> finished;
    // Three legs of 0.5 s each, every one made by the one before.
    std::function<void(int)> leg = [&](int n) {
        // n is copied because the call that made this callback has returned when it runs; leg is
        // held by reference and must outlive the run.
        TweenOf(v, static_cast<float>(n), 0.5f).OnComplete([&, n] {
            finished.push_back(world.frameCount());
            if (n < 3) leg(n + 1);
        });
    };
    leg(1);
    RunTo(200);
    EXPECT_EQ(finished, (std::vector<long long>{30, 60, 90}));
    EXPECT_EQ(v.value, 3.0f);
}

TEST_F(TweenTest, TweenKillsOrCompletesItselfFromItsCallbacks) {
    Watched killed, completed, again;
    auto self = std::make_shared<Tween>();
    int updates = 0;
    *self = TweenOf(killed, 1, 1.0f).OnUpdate([&, self] {
        // The third update writes its value before this callback runs, so the tween ends with
        // exactly 3 writes and no completion.
        if (++updates == 3) self->Kill();
    });
    Tween c;
    // The handle is captured by reference and filled in before the first frame, so the callback
    // finds its own tween. Completing on the first update puts the end frame at 1.
    c = TweenOf(completed, 1, 1.0f).OnUpdate([&c] { c.Complete(); });
    Tween a;
    a = TweenOf(again, 1, 0.5f).OnComplete([&] {
        // A second run of this callback, caused by either call below, would raise the count to 2.
        ++again.completions;
        a.Complete();  // already finished: nothing
        a.Kill(true);
    });
    RunTo(100);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(killed.writes, 3);
    EXPECT_EQ(killed.completions, 0);
    EXPECT_EQ(completed.value, 1.0f);
    EXPECT_EQ(completed.completed, 1);
    EXPECT_EQ(completed.completions, 1);
    EXPECT_EQ(again.completions, 1);
    self.reset();
}

TEST_F(TweenTest, CallbackKillsATweenLaterInTheSameFrame) {
    Watched first, second, third;
    // Declared first so the callback can name it; it gets its tween after the first one, and so
    // has its turn later in each frame.
    Tween later;
    TweenOf(first, 1, 0.5f).OnComplete([&] {
        later.Kill();
        TweenOf(third, 1, 0.5f);  // made now: moves from the next frame
    });
    later = TweenOf(second, 1, 1.0f);
    RunTo(30);
    EXPECT_EQ(second.writes, 29) << "killed before its turn in frame 30";
    EXPECT_EQ(third.writes, 0);
    RunTo(100);
    EXPECT_EQ(second.writes, 29);
    // Made in frame 30 and first moved in frame 31, so its 30 frames end at 60.
    EXPECT_EQ(third.completed, 60);
}

TEST_F(TweenTest, SequenceCallbacksMayKillOrCompleteTheirSequence) {
    Watched a, b, c, d, killerDone, completerDone;
    TweenSequence killer, completer;
    killer = NewSequence()
                 .Append(TweenOf(a, 1, 0.5f))
                 .AppendCallback([&killer] { killer.Kill(); })
                 .Append(TweenOf(b, 1, 0.5f))
                 .OnComplete(killerDone.OnDone(world));
    int lap = 0;
    completer = NewSequence()
                    .Append(TweenOf(c, 1, 0.5f))
                    .AppendCallback([&] {
                        // Completes on the first lap only. The completion itself plays the third
                        // pass, which runs this callback again, nested inside the first call.
                        if (++lap == 1) completer.Complete();
                    })
                    .Append(TweenOf(d, 1, 0.5f))
                    .SetLoops(3, LoopType::Yoyo)
                    .OnComplete(completerDone.OnDone(world));
    RunTo(100);
    EXPECT_EQ(a.value, 1.0f);
    EXPECT_EQ(b.writes, 0);
    EXPECT_EQ(killerDone.completions, 0);
    EXPECT_EQ(completerDone.completed, 30) << "the rest played at once from inside the callback";
    EXPECT_EQ(completerDone.completions, 1);
    EXPECT_EQ(d.completions, 2) << "once in each of the two forward passes";
    EXPECT_EQ(d.value, 1.0f);
    EXPECT_EQ(c.value, 1.0f);
    EXPECT_EQ(lap, 2) << "the yoyo's backward pass skips the callback";
}

TEST_F(TweenTest, ManyTweensMadeInsideCallbacksAllRun) {
    int done = 0;
    std::vector<float> values(50, 0.0f);
    Watched seed;
    TweenOf(seed, 1, 0.1f).OnComplete([&] {
        // All 50 are added while the runner is in the middle of a frame. The vector is never
        // resized, so the references the tweens keep stay valid.
        for (float& f : values)
            engine::tween::To([&f] { return f; }, [&f](float x) { f = x; }, 2.0f, 0.1f)
                .OnComplete([&] { ++done; });
    });
    RunTo(30);
    EXPECT_EQ(done, 50);
    for (float f : values) EXPECT_EQ(f, 2.0f);
    // Finished tweens must leave the runner, including those made inside callbacks.
    EXPECT_EQ(engine::tween::Runner().ActiveCount(), 0u);
}
