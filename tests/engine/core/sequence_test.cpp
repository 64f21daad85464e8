// Timed sequences and delayed calls: the frame they resume on, and when they stop.
#include <gtest/gtest.h>

#include "support/probe.h"

using engine::SceneObject;
using engine::World;
using test::Journal;
using test::Probe;
using ::testing::ElementsAre;

namespace {

engine::Sequence Waits(Journal& j, World& w) {
    j.push_back("start@" + std::to_string(w.frameCount()));
    co_await engine::NextFrame{};
    j.push_back("next@" + std::to_string(w.frameCount()));
    co_await engine::Seconds{0.5f};
    j.push_back("half@" + std::to_string(w.frameCount()));
    co_await engine::Seconds{0.0f};
    j.push_back("zero@" + std::to_string(w.frameCount()));
}

// Has no end of its own, so when its handle stops running the cause is the host.
engine::Sequence Forever(Journal& j) {
    for (;;) {
        co_await engine::NextFrame{};
        j.push_back("tick");
    }
}

engine::Sequence Child(Journal& j) {
    co_await engine::Seconds{0.1f};
    j.push_back("child done");
}

// Waits for a child in two ways: awaiting the Sequence itself runs it as part of this one, while
// StartSequence makes it a sequence of its own on the host and the handle is awaited. Both hold
// the parent until the child is done.
engine::Sequence Parent(Journal& j, engine::Behaviour& host) {
    j.push_back("parent start");
    co_await Child(j);
    j.push_back("parent after inline child");
    engine::SequenceHandle h = host.StartSequence(Child(j));
    co_await h;
    j.push_back("parent after handle");
}

engine::Sequence Stopper(Journal& j, SceneObject& self) {
    co_await engine::NextFrame{};
    self.SetActive(false);  // stops this very sequence at its next wait
    j.push_back("still running until the wait");
    co_await engine::NextFrame{};
    j.push_back("never");
}

}  // namespace

TEST(Sequences, RunAtOnceThenResumeOnTheRightFrames) {
    Journal j;  // outlives the world, which writes to it as it tears down
    World w(test::TestOptions());
    Probe& host = w.CreateObject("host").AddComponent<Probe>(j, "host");
    host.noteFrames = host.notePhysics = false;
    // Gets the host's FirstFrame out of the way and puts the frame count at 1, which the numbers
    // below build on.
    w.Frame();
    j.clear();
    host.StartSequence(Waits(j, w));  // at frame 1
    EXPECT_THAT(j, ElementsAre("start@1"));
    w.RunFrames(40);
    // next at 2 (t=2/60); half a second later is frame 32; a zero wait still waits a frame.
    EXPECT_THAT(j, ElementsAre("start@1", "next@2", "half@32", "zero@33"));
}

TEST(Sequences, WaitingForAnotherSequence) {
    Journal j;
    World w(test::TestOptions());
    Probe& host = w.CreateObject("host").AddComponent<Probe>(j, "host");
    host.noteFrames = host.notePhysics = false;
    w.Frame();
    j.clear();
    host.StartSequence(Parent(j, host));
    // The two waits of 0.1 s take about six frames each, so 30 frames leave ample room.
    w.RunFrames(30);
    EXPECT_THAT(j, ElementsAre("parent start", "child done", "parent after inline child",
                               "child done", "parent after handle"));
}

TEST(Sequences, StopWhenTheHostIsDeactivatedOrDestroyedButNotWhenDisabled) {
    Journal j;
    World w(test::TestOptions());
    Probe& a = w.CreateObject("a").AddComponent<Probe>(j, "a");
    Probe& b = w.CreateObject("b").AddComponent<Probe>(j, "b");
    a.noteFrames = a.notePhysics = b.noteFrames = b.notePhysics = false;
    j.clear();
    engine::SequenceHandle ha = a.StartSequence(Forever(j));
    engine::SequenceHandle hb = b.StartSequence(Forever(j));
    a.SetEnabled(false);  // disabling alone keeps it going
    w.RunFrames(2);
    // Two sequences over two frames give 4; starting them adds no tick, because Forever waits
    // before it writes.
    EXPECT_EQ(std::count(j.begin(), j.end(), "tick"), 4);

    // Deactivating stops a's sequence at once, while the destroy of b waits for the end of the
    // next frame; hence one more tick, 4 + 1 = 5.
    a.object().SetActive(false);
    w.Destroy(b.object());
    w.RunFrames(3);
    EXPECT_EQ(std::count(j.begin(), j.end(), "tick"), 5);  // b ticked once more before its destroy
    EXPECT_FALSE(ha.Running());
    EXPECT_FALSE(hb.Running());

    // Starting on an inactive object is refused.
    engine::LogCapture log;
    EXPECT_FALSE(a.StartSequence(Forever(j)).Running());
    EXPECT_TRUE(log.Contains("inactive"));
}

TEST(Sequences, ASequenceThatDeactivatesItsOwnHostStopsAtItsNextWait) {
    Journal j;
    World w(test::TestOptions());
    Probe& host = w.CreateObject("host").AddComponent<Probe>(j, "host");
    host.noteFrames = host.notePhysics = false;
    w.Frame();
    j.clear();
    // StartSequence runs Stopper to its first wait and the next frame resumes it. Disabled is
    // noted from inside SetActive, ahead of the line after it, and the sequence ends when it
    // reaches the second wait.
    engine::SequenceHandle h = host.StartSequence(Stopper(j, host.object()));
    w.RunFrames(4);
    EXPECT_THAT(j, ElementsAre("host:Disabled", "still running until the wait"));
    EXPECT_FALSE(h.Running());
}

// Unlike a sequence, a delayed call survives its object being deactivated; destroying the object
// or cancelling the call ends it.
TEST(DelayedCalls, FireOnTheDueFrameEvenWhileDisabledOrInactive) {
    struct Case {
        const char* name;
        std::function<void(Probe&)> after;
        bool fires;
    };
    const Case cases[] = {
        {"enabled", [](Probe&) {}, true},
        {"disabled", [](Probe& p) { p.SetEnabled(false); }, true},
        {"inactive", [](Probe& p) { p.object().SetActive(false); }, true},
        {"destroyed", [](Probe& p) { p.world().Destroy(p.object()); }, false},
        {"cancelled", [](Probe& p) { p.CancelCall(&Probe::Ping); }, false},
    };
    for (const Case& c : cases) {
        Journal j;
        World w(test::TestOptions());
        Probe& p = w.CreateObject("p").AddComponent<Probe>(j, "p");
        p.noteFrames = p.notePhysics = false;
        w.Frame();
        p.CallAfter(0.25f, &Probe::Ping);  // from frame 1 at t = 1/60
        EXPECT_TRUE(p.IsCallPending(&Probe::Ping));
        // In the destroyed case p is gone after the next frame, so from here on the checks read
        // the journal and not the probe.
        c.after(p);
        j.clear();
        w.RunFrames(14);  // up to frame 15, t = 0.25
        EXPECT_EQ(std::count(j.begin(), j.end(), "p:Ping"), 0) << c.name;
        w.Frame();  // frame 16: 0.25 s after the call was made
        EXPECT_EQ(std::count(j.begin(), j.end(), "p:Ping"), c.fires ? 1 : 0) << c.name;
    }
}
