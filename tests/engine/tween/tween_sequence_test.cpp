// Tween sequences: where Append, Join, Insert, intervals and callbacks fall
// on the time line, loops, delay, completion, killing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tween_support.h"

using engine::tween::LoopType;
using engine::tween::NewSequence;
using engine::tween::Tween;
using engine::tween::TweenSequence;
using test::Journal;
using test::TweenTest;
using test::Watched;

// Checks on which frame each piece of a sequence starts, writes and ends, and what happens to the
// pieces when the sequence loops, pauses, completes or dies. The tests chain pieces together, step
// the world with RunTo and compare the frame numbers noted by Watched or the journal. A time of s
// seconds falls on frame 60 * s after the sequence is made, so 0.25 s is frame 15. Building only
// lays out the time line; values are written once frames run or the sequence is completed by hand.
TEST_F(TweenTest, SequencePlacesItsPiecesOnOneTimeLine) {
    Watched a, b, c, d;
    Journal j;
    auto note = [&](std::string what) {
        // The returned callback runs long after this lambda has returned, so it keeps its own copy
        // of the text. The journal and the world are held by reference and have to outlive the
        // sequence.
        return [&j, &w = world, what] { j.push_back(what + "@" + std::to_string(w.frameCount())); };
    };
    // Append starts at the current end, Join starts together with the piece appended last, and the
    // Insert calls take a time from the sequence's start. So c starts at 1 although b already
    // ended at 0.5, and d does not move the end.
    TweenSequence seq = NewSequence()
                            .Append(TweenOf(a, 1, 1.0f))         // 0    .. 1
                            .Join(TweenOf(b, 1, 0.5f))           // 0    .. 0.5
                            .Append(TweenOf(c, 1, 0.5f))         // 1    .. 1.5
                            .Insert(0.25f, TweenOf(d, 1, 0.5f))  // 0.25 .. 0.75
                            .AppendInterval(0.5f)                // 1.5  .. 2
                            .AppendCallback(note("appended"))    // 2
                            .InsertCallback(0.6f, note("inserted"))
                            .OnComplete(note("done"));
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
    world.RunFrames(15);
    EXPECT_NEAR(a.value, 0.25f, 1e-4f);
    EXPECT_NEAR(b.value, 0.5f, 1e-4f);
    // A piece whose time has not come is not written at all, not even with its start value.
    EXPECT_EQ(c.writes, 0);
    RunTo(200);
    EXPECT_EQ(a.firstWrite, 1);
    EXPECT_EQ(a.completed, 60);
    EXPECT_EQ(b.firstWrite, 1);
    EXPECT_EQ(b.completed, 30);
    // Frame 15 is exactly 0.25 s, so d makes its first write there, at its start value. In the
    // same way c first writes on frame 60, the frame a completes on.
    EXPECT_EQ(d.firstWrite, 15);
    EXPECT_EQ(d.completed, 45);
    EXPECT_EQ(c.firstWrite, 60);
    EXPECT_EQ(c.completed, 90);
    for (Watched* v : {&a, &b, &c, &d}) EXPECT_EQ(v->value, 1.0f);
    // 0.6 s is frame 36. At 2 s the appended callback and the completion share frame 120, and the
    // callback comes first.
    EXPECT_EQ(j, (Journal{"inserted@36", "appended@120", "done@120"}));
    EXPECT_FALSE(seq.IsActive());
}

// The second tween reads its start when its turn comes at 0.5 s, when x is 1. Had it read 0 while
// the sequence was built, frame 45 would give 1.5 and not 2.
TEST_F(TweenTest, SequenceTweensStartFromWhereTheOnesBeforeLeftTheValue) {
    Watched x;
    NewSequence().Append(TweenOf(x, 1, 0.5f)).Append(TweenOf(x, 3, 0.5f)).AppendInterval(0.25f);
    world.RunFrames(45);
    EXPECT_NEAR(x.value, 2.0f, 1e-4f);  // halfway from 1 to 3
}

TEST_F(TweenTest, SequenceLoopsRestartOrYoyo) {
    struct Sample {
        long long frame;
        float x, y;
    };
    // A lap is 60 frames. Its end still shows on frame 60, and Restart rewinds on frame 61, where
    // x is 1/30 and y is back at 0. Yoyo plays the whole line backwards, so y falls first: at
    // frame 75 it is half way down while x still holds 1.
    struct Case {
        LoopType type;
        std::vector<Sample> samples;
        float endX, endY;
    };
    // x: 0 -> 1 over 0 .. 0.5 s, y: 0 -> 1 over 0.5 .. 1 s; two loops.
    const Case cases[] = {
        {LoopType::Restart,
         {{30, 1, 0}, {60, 1, 1}, {61, 1.0f / 30, 0}, {75, 0.5f, 0}, {105, 1, 0.5f}},
         1,
         1},
        {LoopType::Yoyo, {{60, 1, 1}, {75, 1, 0.5f}, {90, 1, 0}, {105, 0.5f, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type == LoopType::Yoyo ? "yoyo" : "restart");
        // The cases share one world whose frame count runs on, so the sample frames are counted
        // from here.
        const long long start = world.frameCount();
        // done only records the sequence's completion, kept apart from what x and y note for their
        // own tweens.
        Watched x, y, done;
        NewSequence()
            .Append(TweenOf(x, 1, 0.5f))
            .Append(TweenOf(y, 1, 0.5f))
            .SetLoops(2, c.type)
            .OnComplete(done.OnDone(world));
        // Samples have to be in rising order, because RunTo can only go forward.
        for (const Sample& s : c.samples) {
            RunTo(start + s.frame);
            EXPECT_NEAR(x.value, s.x, 1e-4f) << "frame " << s.frame;
            EXPECT_NEAR(y.value, s.y, 1e-4f) << "frame " << s.frame;
        }
        // Two laps end on frame 120, so one frame earlier nothing may have completed.
        RunTo(start + 119);
        EXPECT_EQ(done.completed, -1);
        world.Frame();
        EXPECT_EQ(done.completed, start + 120);
        EXPECT_EQ(x.value, c.endX);
        EXPECT_EQ(y.value, c.endY);
    }
}

TEST_F(TweenTest, SequenceDelayAndInfiniteLoops) {
    Watched x;
    int laps = 0;
    TweenSequence seq = NewSequence()
                            .Append(TweenOf(x, 1, 0.25f))
                            .AppendCallback([&] { ++laps; })
                            .SetDelay(0.5f)
                            .SetLoops(engine::tween::kLoopForever);
    RunTo(29);
    EXPECT_EQ(x.writes, 0);
    world.Frame();
    EXPECT_EQ(x.firstWrite, 30);
    // Eight laps of 15 frames follow the 30 frames of delay. The delay counts once: repeated
    // before each lap, it would leave room for only three laps by frame 150.
    RunTo(30 + 15 * 8);
    EXPECT_EQ(laps, 8);
    EXPECT_TRUE(seq.IsActive());
    seq.Kill();
    // Long enough for two more laps, had the kill not worked.
    world.RunFrames(30);
    EXPECT_EQ(laps, 8);
}

TEST_F(TweenTest, ATweenInASequenceIsDrivenByTheSequenceOnly) {
    Watched x;
    Tween t = TweenOf(x, 1, 1.0f);
    // Starting after the interval, t covers frames 30 to 90 of the sequence.
    TweenSequence seq = NewSequence().AppendInterval(0.5f).Append(t);
    t.Pause();     // no effect inside a sequence
    t.Complete();  // nor this
    EXPECT_EQ(x.writes, 0);
    EXPECT_EQ(engine::tween::Runner().ActiveCount(), 1u) << "only the sequence runs on its own";
    RunTo(29);
    EXPECT_EQ(x.writes, 0) << "it waits for its place in the sequence";
    // Frames 30 to 35 make six writes, the first at the start value. The count has to stay at six
    // through the pause.
    RunTo(35);
    EXPECT_TRUE(t.IsPlaying());
    seq.Pause();
    // The tween's handle reports the state of the sequence that drives it.
    EXPECT_FALSE(t.IsPlaying());
    RunTo(45);
    EXPECT_EQ(x.writes, 6);
    seq.Play();
    RunTo(200);
    // The pause held frames 36 to 45, so the end moves from 90 to 100.
    EXPECT_EQ(x.completed, 100);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, SequenceKillAndComplete) {
    Watched a1, b1, a2, b2;
    // Both sequences count here: the killed one must add nothing and the completed one exactly
    // one.
    int calls = 0;
    TweenSequence killed = NewSequence()
                               .Append(TweenOf(a1, 1, 0.5f))
                               .AppendCallback([&] { ++calls; })
                               .Append(TweenOf(b1, 1, 0.5f))
                               .OnComplete(a1.OnDone(world));
    TweenSequence completed = NewSequence()
                                  .Append(TweenOf(a2, 1, 0.5f))
                                  .AppendCallback([&] { ++calls; })
                                  .Append(TweenOf(b2, 1, 0.5f))
                                  .OnComplete(b2.OnDone(world));
    // Frame 10 is inside the first tween of both sequences, before the callback at frame 30.
    RunTo(10);
    killed.Kill();
    completed.Kill(true);
    EXPECT_EQ(b1.writes, 0);
    EXPECT_EQ(a1.completed, -1);
    EXPECT_EQ(a2.value, 1.0f);
    EXPECT_EQ(b2.value, 1.0f);
    EXPECT_EQ(calls, 1) << "completing plays the rest at once, callbacks included";
    // Kill(true) finishes the remaining pieces inside the call, so the completion is noted on
    // frame 10 without another frame running.
    EXPECT_EQ(b2.completed, 10);
    EXPECT_EQ(b2.completions, 2) << "the last tween's and the sequence's";
    RunTo(100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a1.completions, 0);
}

TEST_F(TweenTest, SequenceDiesWithItsOwnerAndGoesOnWhenOneOfItsTweensDies) {
    auto& holder = world.CreateObject("holder");
    auto& mover = world.CreateObject("mover");
    Watched x;
    int seqDone = 0;
    TweenSequence owned = NewSequence().Append(TweenOf(x, 1, 1.0f)).BindTo(holder).OnComplete([&] {
        FAIL() << "died with its owner";
    });
    // No handle is kept and the sequence still plays. Its Move is bound to mover and dies with it,
    // but the sequence still runs its full second.
    NewSequence()
        .Append(engine::tween::Move(mover.transform(), {1, 0, 0}, 0.5f))
        .AppendInterval(0.5f)
        .OnComplete([&] { ++seqDone; });
    RunTo(10);
    EXPECT_EQ(x.writes, 10);
    world.Destroy(holder);
    world.Destroy(mover);
    RunTo(100);
    EXPECT_FALSE(owned.IsActive());
    EXPECT_EQ(x.writes, 11) << "the owner goes at the end of frame 11, after its tweens ran";
    EXPECT_EQ(seqDone, 1);
}

TEST_F(TweenTest, SequenceRefusesWhatItCannotPlay) {
    engine::LogCapture log;
    Watched started, looping, twice;
    // Each of these tweens breaks a different rule: one is already playing by itself, one has no
    // end, and one is offered to two sequences.
    Tween running = TweenOf(started, 1, 1.0f);
    world.Frame();
    Tween forever = TweenOf(looping, 1, 0.5f).SetLoops(engine::tween::kLoopForever);
    Tween shared = TweenOf(twice, 1, 0.5f);
    // The refused tween takes up no time, so forever covers 0 to 0.5 s and shared 0.5 to 1 s.
    TweenSequence seq = NewSequence().Append(running).Append(forever).Append(shared);
    // The second sequence is turned down and shared keeps its place in the first, as its
    // completion frame below shows.
    NewSequence().Append(shared);
    EXPECT_TRUE(log.Contains("started playing on its own"));
    EXPECT_TRUE(log.Contains("already in a sequence"));
    RunTo(2);
    EXPECT_TRUE(log.Contains("cannot loop forever"));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f) << "the endless tween plays once";
    seq.AppendInterval(1);
    EXPECT_TRUE(log.Contains("has started playing"));
    RunTo(100);
    EXPECT_EQ(started.completed, 60) << "refused, it went on on its own";
    // The sequence was made in frame 1. One 30-frame loop ends on frame 31, and shared follows it
    // and ends on 61.
    EXPECT_EQ(looping.completed, 31);
    EXPECT_EQ(twice.completed, 61);
}
