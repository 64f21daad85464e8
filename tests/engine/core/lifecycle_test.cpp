// The lifecycle of behaviours and the order of one frame.
#include <gtest/gtest.h>

#include "support/probe.h"

using engine::Ref;
using engine::SceneObject;
using engine::World;
using test::Journal;
using test::Probe;
using ::testing::ElementsAre;

namespace {

// Runs to its first wait inside StartSequence, then resumes in the next frame and again at that
// frame's end, so its three notes show where each wait lands.
engine::Sequence NextThenEnd(Journal& j) {
    j.push_back("seq:start");
    co_await engine::NextFrame{};
    j.push_back("seq:next");
    co_await engine::EndOfFrame{};
    j.push_back("seq:end");
}

// The label names both the object and its probe's notes, so Find and the journal agree. Outside a
// scene build or Assemble the probe wakes inside AddComponent, so its Created and Enabled are in
// the journal on return.
SceneObject& ObjectWithProbe(World& w, Journal& j, const std::string& label, Probe** out = nullptr) {
    SceneObject& o = w.CreateObject(label);
    Probe& p = o.AddComponent<Probe>(j, label);
    if (out) *out = &p;
    return o;
}

}  // namespace

TEST(Lifecycle, SceneObjectsWakeInSceneOrderAndGetFirstFrameNextFrame) {
    Journal j;  // outlives the world, which writes to it as it tears down
    World w(test::TestOptions());
    bool secondExistedWhenFirstWoke = false;
    w.SetBuildTable({{"Level", [&](World& world) {
                          Probe* hub = nullptr;
                          ObjectWithProbe(world, j, "hub", &hub);
                          ObjectWithProbe(world, j, "rider");
                          // Nothing wakes while the scene is being built.
                          EXPECT_TRUE(j.empty());
                          // Read while the journal is still empty, so rider is in the scene before
                          // hub's Created runs.
                          secondExistedWhenFirstWoke = world.ActiveScene().Find("rider") != nullptr;
                      }}});
    w.StartScene(0);
    EXPECT_TRUE(secondExistedWhenFirstWoke);
    EXPECT_THAT(j, ElementsAre("hub:Created", "hub:Enabled", "rider:Created", "rider:Enabled"));

    j.clear();
    w.Frame();  // 1/60 s: not yet a whole physics step
    EXPECT_THAT(j, ElementsAre("hub:FirstFrame", "rider:FirstFrame", "hub:Frame", "rider:Frame"));

    j.clear();
    w.Frame();  // 2/60 s: one 0.02 s step is due
    // By now 0.0333 s have passed, which holds one step and carries 0.0133 s over. Each callback
    // runs across both objects before the next kind starts.
    EXPECT_THAT(j, ElementsAre("hub:PhysicsStep", "rider:PhysicsStep", "hub:Frame", "rider:Frame"));
}

TEST(Lifecycle, OneFrameRunsItsStagesInOrder) {
    Journal j;
    World w(test::TestOptions());
    // The hooks are added out of order, so the order in the journal must come from the stages and
    // not from the calls to AddHook.
    for (auto [stage, label] : {std::pair{engine::Stage::Render, "Render"},
                                {engine::Stage::Input, "Input"},
                                {engine::Stage::CameraRig, "CameraRig"},
                                {engine::Stage::Physics, "Physics"},
                                {engine::Stage::Animation, "Animation"},
                                {engine::Stage::Tweens, "Tweens"}}) {
        std::string name = std::string("stage:") + label;
        w.AddHook(stage, [&j, name](float) { j.push_back(name); });
    }
    w.SetBuildTable({{"A", [&](World& world) { ObjectWithProbe(world, j, "a"); }},
                     {"B", [&](World& world) { ObjectWithProbe(world, j, "b"); }}});
    w.StartScene(0);
    Probe* a = w.ActiveScene().Find("a")->GetComponent<Probe>();
    a->notePhysics = false;
    w.Frame();

    // Set up frame 2 from inside frame 1.
    a->onFrame = [&] {
        a->onFrame = nullptr;
        // The work set up here lands in the frame that follows: NextFrame resumes there, a
        // CallAfter of zero still waits for it, the posted job runs at its start, and late gets
        // its FirstFrame then.
        a->StartSequence(NextThenEnd(j));
        a->CallAfter(0.0f, &Probe::Ping);
        w.mainThread().Post([&] { j.push_back("queue"); });
        ObjectWithProbe(w, j, "late");
    };
    w.Frame();
    j.clear();

    a->onFrame = [&] {
        // Both requests wait for the end of the frame: late still gets its Frame after this call,
        // and is torn down before scene A, which in turn goes before b is created.
        w.Destroy(*w.ActiveScene().Find("late"));
        w.LoadScene("B");
    };
    w.Frame();
    // This is the third frame, at 0.05 s: two steps of 0.02 s are due by now and one was taken in
    // the second frame, so late takes one. The probe a has its physics notes off.
    EXPECT_THAT(j, ElementsAre("queue", "late:FirstFrame", "stage:Input", "late:PhysicsStep",
                               "stage:Physics",
                               "a:Frame", "late:Frame", "seq:next", "a:Ping", "stage:Tweens",
                               "stage:Animation", "stage:CameraRig", "stage:Render", "seq:end",
                               "late:Disabled", "late:Destroyed", "a:Disabled", "a:Destroyed",
                               "b:Created", "b:Enabled"));
    EXPECT_EQ(w.ActiveSceneName(), "B");
    EXPECT_EQ(w.ActiveSceneIndex(), 1);
}

TEST(Lifecycle, EnableSwitchAndActivation) {
    Journal j;
    World w(test::TestOptions());
    Probe* p = nullptr;
    Probe* child = nullptr;
    SceneObject* parent = nullptr;
    w.SetBuildTable({{"Level", [&](World& world) {
                          parent = &ObjectWithProbe(world, j, "p", &p);
                          p->SetEnabled(false);
                          SceneObject& c = world.CreateObject("c", &parent->transform());
                          child = &c.AddComponent<Probe>(j, "c");
                          SceneObject& asleep = ObjectWithProbe(world, j, "asleep");
                          asleep.SetActive(false);
                      }}});
    w.StartScene(0);
    // A disabled behaviour is still created; one on an inactive object is not.
    EXPECT_THAT(j, ElementsAre("p:Created", "c:Created", "c:Enabled"));
    p->noteFrames = child->noteFrames = false;
    p->notePhysics = child->notePhysics = false;
    // The child gets its FirstFrame during these frames, so it does not turn up in the checks
    // below; p is disabled and still has its own to come.
    w.RunFrames(3);

    j.clear();
    p->SetEnabled(true);
    w.Frame();
    p->SetEnabled(false);
    w.Frame();
    p->SetEnabled(true);
    w.Frame();
    // FirstFrame comes once only, however often it is enabled again.
    EXPECT_THAT(j, ElementsAre("p:Enabled", "p:FirstFrame", "p:Disabled", "p:Enabled"));

    j.clear();
    // Deactivating the parent leaves the child's own switch on: activeSelf stays true while
    // activeInHierarchy turns false. That is why switching the parent back on enables c as well.
    // The parent's probe comes before the child's both ways.
    parent->SetActive(false);
    EXPECT_FALSE(child->object().activeInHierarchy());
    EXPECT_TRUE(child->object().activeSelf());
    parent->SetActive(true);
    EXPECT_THAT(j, ElementsAre("p:Disabled", "c:Disabled", "p:Enabled", "c:Enabled"));

    j.clear();
    // The object was inactive when the scene started, so Created is still owed and comes now,
    // inside SetActive.
    w.ActiveScene().Find("asleep")->SetActive(true);
    EXPECT_THAT(j, ElementsAre("asleep:Created", "asleep:Enabled"));
}

// The frame's callbacks follow switches made during the frame itself: one
// disabled by an earlier behaviour is passed by at once, one enabled again is
// called in the same pass, one destroyed gets nothing more, and one that has
// only the empty Frame still gets its physics steps.
TEST(Lifecycle, FrameCallbacksFollowSwitchesMadeDuringTheFrame) {
    class StepsOnly : public engine::Behaviour {
    public:
        explicit StepsOnly(Journal& j) : journal(&j) {}
        void PhysicsStep() override { journal->push_back("steps:PhysicsStep"); }
        Journal* journal;
    };
    Journal j;
    engine::WorldOptions options = test::TestOptions();
    options.frameTime = 0.02f;  // one physics step per frame
    World w(options);
    Probe *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    ObjectWithProbe(w, j, "a", &a);
    ObjectWithProbe(w, j, "b", &b);
    ObjectWithProbe(w, j, "c", &c);
    SceneObject& dObject = ObjectWithProbe(w, j, "d", &d);
    w.CreateObject("steps").AddComponent<StepsOnly>(j);
    for (Probe* p : {a, b, c, d}) p->notePhysics = false;
    w.RunFrames(2);  // first frames done
    c->SetEnabled(false);

    j.clear();
    // This runs first in the pass, so b, c and d are still to come when it switches them. d gets
    // its Frame all the same because Destroy takes effect at the end of the frame.
    a->onFrame = [&] {
        b->SetEnabled(false);
        c->SetEnabled(true);
        w.Destroy(dObject);
        a->onFrame = nullptr;
    };
    w.Frame();
    EXPECT_THAT(j, ElementsAre("steps:PhysicsStep", "a:Frame", "b:Disabled", "c:Enabled", "c:Frame", "d:Frame",
                               "d:Disabled", "d:Destroyed"));

    j.clear();
    // b was enabled last, yet its Frame still comes between a and c: enabling again does not move
    // it to the back.
    b->SetEnabled(true);
    w.Frame();
    EXPECT_THAT(j, ElementsAre("b:Enabled", "steps:PhysicsStep", "a:Frame", "b:Frame", "c:Frame"));
}

TEST(Lifecycle, ComponentsAddedAtRunTimeWakeAtOnceAndAssembleWaits) {
    Journal j;
    World w(test::TestOptions());
    SceneObject& o = w.CreateObject("o");
    o.AddComponent<Probe>(j, "first");
    EXPECT_THAT(j, ElementsAre("first:Created", "first:Enabled"));

    j.clear();
    // New components are held asleep until the function returns, as in a scene build, then wake
    // object by object in creation order.
    w.Assemble([&] {
        ObjectWithProbe(w, j, "x");
        ObjectWithProbe(w, j, "y");
        EXPECT_TRUE(j.empty());
    });
    EXPECT_THAT(j, ElementsAre("x:Created", "x:Enabled", "y:Created", "y:Enabled"));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    Journal j;
    World w(test::TestOptions());
    Probe* p = nullptr;
    SceneObject& o = ObjectWithProbe(w, j, "o", &p);
    SceneObject& child = w.CreateObject("child", &o.transform());
    child.AddComponent<Probe>(j, "child").notePhysics = false;
    p->notePhysics = false;
    SceneObject& never = w.CreateObject("never");
    never.SetActive(false);
    // Added to an inactive object, this probe is not created, so its destroy below notes neither
    // Disabled nor Destroyed.
    never.AddComponent<Probe>(j, "never");
    Ref<SceneObject> ref(o);
    Ref<Probe> childProbe(child.GetComponent<Probe>());
    w.Frame();

    j.clear();
    p->onFrame = [&] {
        // Destroying o takes its child along. Until the frame ends both stay live, so child still
        // gets its Frame after "asked"; afterwards the refs read null and the scene's list is
        // empty.
        w.Destroy(o);
        w.Destroy(never);
        j.push_back("asked");
    };
    w.Frame();
    EXPECT_THAT(j, ElementsAre("o:Frame", "asked", "child:Frame", "o:Disabled", "o:Destroyed",
                               "child:Disabled", "child:Destroyed"));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childProbe);
    EXPECT_TRUE(w.ActiveScene().objects().empty());
}

TEST(Lifecycle, TimedDestroyRunsOnInactiveObjectsAndSingleComponents) {
    Journal j;
    World w(test::TestOptions());
    SceneObject& o = ObjectWithProbe(w, j, "o");
    o.SetActive(false);
    Ref<SceneObject> ref(o);
    SceneObject& keeper = ObjectWithProbe(w, j, "keeper");
    Ref<Probe> probe(keeper.GetComponent<Probe>());
    // The countdown goes on while the object is inactive. Given a component, as in the next call,
    // Destroy removes that component and keeps its object. At 1/60 s a frame, 0.25 s is frame 15
    // and 0.5 s is frame 30.
    w.Destroy(o, 0.5f);
    w.Destroy(*keeper.GetComponent<Probe>(), 0.25f);

    w.RunFrames(14);  // 0.2333 s
    EXPECT_TRUE(probe);
    w.Frame();  // 0.25 s
    EXPECT_FALSE(probe);
    EXPECT_EQ(keeper.GetComponent<Probe>(), nullptr);
    w.RunFrames(14);  // 0.4833 s
    EXPECT_TRUE(ref);
    w.Frame();  // 0.5 s
    EXPECT_FALSE(ref);
    EXPECT_EQ(w.ActiveScene().Find("keeper"), &keeper);
}

TEST(Lifecycle, FocusReachesActiveBehaviours) {
    Journal j;
    World w(test::TestOptions());
    ObjectWithProbe(w, j, "on");
    Probe* off = nullptr;
    ObjectWithProbe(w, j, "off", &off);
    off->SetEnabled(false);
    j.clear();
    w.SetFocus(false);
    w.SetFocus(true);
    EXPECT_THAT(j, ElementsAre("on:Unfocus", "on:Focus"));
}

TEST(Time, PhysicsStepsFollowScaledTime) {
    struct Case {
        float scale;
        int frames;
        int steps;
    };
    // Steps are scaled seconds over 0.02: 60 frames at scale 0.5 are 0.5 s and so 25 steps, and 30
    // frames at scale 2 are 1 s and so 50. The count is compared exactly, so losing one step to
    // rounding would fail.
    for (Case c : {Case{1.0f, 60, 50}, Case{0.5f, 60, 25}, Case{0.0f, 60, 0}, Case{2.0f, 30, 50}}) {
        Journal j;
        World w(test::TestOptions());
        Probe* p = nullptr;
        ObjectWithProbe(w, j, "p", &p);
        p->noteFrames = false;
        w.SetTimeScale(c.scale);
        w.RunFrames(c.frames);
        long steps = std::count(j.begin(), j.end(), "p:PhysicsStep");
        EXPECT_EQ(steps, c.steps) << "time scale " << c.scale;
        EXPECT_NEAR(w.gameTime(), c.frames / 60.0 * c.scale, 1e-6);
    }
}

TEST(Time, FrameTimeIsTheFixedStepInsidePhysicsSteps) {
    Journal j;
    World w(test::TestOptions());
    struct Clock : engine::Behaviour {
        float physicsDt = 0, frameDt = 0;
        void PhysicsStep() override { physicsDt = engine::Time::FrameTime(); }
        void Frame() override { frameDt = engine::Time::FrameTime(); }
    };
    Clock& c = w.CreateObject("clock").AddComponent<Clock>();
    // The first frame, at 1/60 s, is too short for a step, so physicsDt would still be 0 after it.
    // In the second the step runs ahead of Frame, which must see the frame's own time again. Steps
    // do not add to frameCount.
    w.RunFrames(2);
    EXPECT_FLOAT_EQ(c.physicsDt, 0.02f);
    EXPECT_FLOAT_EQ(c.frameDt, 1.0f / 60.0f);
    EXPECT_EQ(w.frameCount(), 2);
}
