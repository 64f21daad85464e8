// Scenes by build index and by name, kept objects, weak references.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/probe.h"

using engine::Ref;
using engine::SceneObject;
using engine::World;
using test::Journal;
using test::Probe;
using ::testing::ElementsAre;

// Boot builds two objects and marks just one of them to be kept, so the pair shows what a load
// removes and what it leaves. The same world then gets two bad requests and a reload of the scene
// already active, and each step starts from the state the one before it left.
TEST(Scenes, LoadIsDeferredAndKeptObjectsSurvive) {
    Journal j;  // outlives the world, which writes to it as it tears down
    World w(test::TestOptions());
    // The builders run later, inside StartScene or the frame that carries out a load, and they
    // hold j by reference. The journal therefore has to be alive whenever a scene is built.
    w.SetBuildTable({{"Boot", [&](World& world) {
                          SceneObject& keep = world.CreateObject("keeper");
                          keep.AddComponent<Probe>(j, "keeper").noteFrames = false;
                          keep.KeepAcrossLoads();
                          world.CreateObject("boot-only");
                      }},
                     {"Level", [&](World& world) { world.CreateObject("level-thing"); }}});
    EXPECT_EQ(w.SceneCount(), 2);
    w.StartScene(0);
    // Taken before the load, this reference can be asked afterwards whether its object is gone. A
    // plain pointer from Find would dangle by then.
    Ref<SceneObject> bootOnly(w.Find("boot-only"));
    w.LoadScene(1);
    EXPECT_EQ(w.ActiveSceneName(), "Boot");  // not before the end of the frame
    w.Frame();
    EXPECT_EQ(w.ActiveSceneName(), "Level");
    EXPECT_FALSE(bootOnly);
    ASSERT_NE(w.Find("keeper"), nullptr);
    EXPECT_NE(w.Find("level-thing"), nullptr);

    // Neither request can be met: no entry has that name, and the table has two entries, so 7 is
    // out of range. Each must leave a message and keep Level active. The log is read after the
    // frame, so it does not matter whether the message comes at the call or at the end of the
    // frame.
    engine::LogCapture log;
    w.LoadScene("Nowhere");
    w.LoadScene(7);
    w.Frame();
    EXPECT_EQ(w.ActiveSceneName(), "Level");
    EXPECT_TRUE(log.Contains("'Nowhere'"));
    EXPECT_TRUE(log.Contains("cannot load scene 7"));

    w.LoadScene("Level");  // reloading by name builds it afresh
    // The reload is already requested here but has not run, so Find still gives the first
    // level-thing. After the frame this reference is null while the same name finds an object
    // again, which rules out a load that does nothing because Level is already active.
    Ref<SceneObject> old(w.Find("level-thing"));
    w.Frame();
    EXPECT_FALSE(old);
    EXPECT_NE(w.Find("level-thing"), nullptr);
}

TEST(Scenes, TransformsKeepTheirWorldPoseWhenReparented) {
    World w(test::TestOptions());
    SceneObject& parent = w.CreateObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(engine::rotation::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});
    SceneObject& child = w.CreateObject("child");
    child.transform().SetPosition({10, 0, 5});
    // With one argument SetParent keeps the world pose and works out a new local one.
    child.transform().SetParent(&parent.transform());
    EXPECT_NEAR(glm::distance(child.transform().position(), engine::Vec3(10, 0, 5)), 0, 1e-5);
    // 5 ahead in world z is 2.5 to the parent's left (-x) in its turned, doubled frame.
    EXPECT_NEAR(glm::distance(child.transform().localPosition(), engine::Vec3(-2.5f, 0, 0)), 0, 1e-5);
    // The child's local scale became 0.5 to make up for the parent's 2, and 2 * 0.5 is the world
    // scale of 1 it had before.
    EXPECT_NEAR(child.transform().lossyScale().x, 1.0f, 1e-5);
    // The parent moves by -10 in x and the local pose stays as it is, so the child goes from (10,
    // 0, 5) to (0, 0, 5).
    parent.transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(glm::distance(child.transform().position(), engine::Vec3(0, 0, 5)), 0, 1e-5);

    // Naming the parent it already has must not list the child twice. A second entry would survive
    // the single SetParent(nullptr) below and show up in childCount.
    child.transform().SetParent(&parent.transform(), true);  // no change
    child.transform().SetParent(nullptr);
    EXPECT_NEAR(glm::distance(child.transform().position(), engine::Vec3(0, 0, 5)), 0, 1e-5);
    EXPECT_EQ(parent.transform().childCount(), 0);
}

namespace {

// A transform's world pose worked out afresh from the local poses up the
// chain, the way the kept one must come out, bit for bit.
engine::Mat4 FreshMatrix(const engine::Transform& t) {
    // Scale applies first, then the turn, then the move. The order of the products matters beyond
    // the maths: float products rounded in another order can differ in the last bit, and the
    // results are compared exactly.
    const engine::Mat4 local = glm::translate(engine::Mat4(1.0f), t.localPosition()) *
                               glm::mat4_cast(t.localRotation()) * glm::scale(engine::Mat4(1.0f), t.localScale());
    return t.parent() ? FreshMatrix(*t.parent()) * local : local;
}
engine::Quat FreshRotation(const engine::Transform& t) {
    // The product is normalized at each level below the root, while a root gives its local
    // rotation back untouched. Normalizing only once at the end could change the last bits.
    return t.parent() ? glm::normalize(FreshRotation(*t.parent()) * t.localRotation()) : t.localRotation();
}
engine::Vec3 FreshScale(const engine::Transform& t) {
    // Scales multiply axis by axis and ignore rotation, so under a turned parent with uneven scale
    // this can differ from the scaling inside FreshMatrix.
    return t.parent() ? FreshScale(*t.parent()) * t.localScale() : t.localScale();
}
engine::Vec3 FreshPosition(const engine::Transform& t) {
    return t.parent() ? engine::Vec3(FreshMatrix(*t.parent()) * engine::Vec4(t.localPosition(), 1.0f))
                      : t.localPosition();
}

::testing::AssertionResult KeptPoseIsFresh(const engine::Transform& t) {
    // No component is zero and no two are alike, so each column of the matrix has a part in the
    // result.
    const engine::Vec3 probe(0.3f, -1.7f, 2.9f);
    const engine::Quat rotation = t.rotation(), fresh = FreshRotation(t);
    // Equality is exact, with no tolerance that could hide a small missed change. The rotation is
    // compared by component, so -q in place of q also counts as a difference.
    const bool same = t.LocalToWorld() == FreshMatrix(t) && t.position() == FreshPosition(t) &&
                      rotation.w == fresh.w && rotation.x == fresh.x && rotation.y == fresh.y &&
                      rotation.z == fresh.z && t.lossyScale() == FreshScale(t) &&
                      t.TransformPoint(probe) == engine::Vec3(FreshMatrix(t) * engine::Vec4(probe, 1.0f)) &&
                      t.InverseTransformPoint(probe) ==
                          engine::Vec3(glm::inverse(FreshMatrix(t)) * engine::Vec4(probe, 1.0f));
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "'" << t.object().name << "' keeps a stale world pose";
}

}  // namespace

// World poses are kept between reads: every way of moving a transform, its
// parents or its place in the hierarchy gives the pose worked out afresh.
TEST(Scenes, KeptWorldPosesFollowEveryChange) {
    World w(test::TestOptions());
    engine::Transform& grand = w.CreateObject("grand").transform();
    engine::Transform& parent = w.CreateObject("parent").transform();
    engine::Transform& child = w.CreateObject("child").transform();
    engine::Transform& other = w.CreateObject("other").transform();
    parent.SetParent(&grand, false);
    child.SetParent(&parent, false);
    other.SetParent(&parent, false);
    grand.SetLocalPosition({1, 2, 3});
    parent.SetLocalPosition({0, 1, 0});
    parent.SetLocalEulerAngles({10, 20, 30});
    child.SetLocalPosition({0.5f, 0, 2});
    other.SetLocalScale({1, 3, 1});
    const std::vector<engine::Transform*> all = {&grand, &parent, &child, &other};
    auto allFresh = [&](const std::string& step) {
        for (const engine::Transform* t : all) EXPECT_TRUE(KeptPoseIsFresh(*t)) << "after " << step;
    };
    // This read also gives each transform a pose to keep, so the first step has something to make
    // stale. The check after each step does the same for the next one.
    allFresh("set-up");

    struct Step {
        std::string name;
        std::function<void()> change;
    };
    // The order of the steps matters, since all of them work on one hierarchy. Other must already
    // hang under child before "child moves, carrying other" means anything, and child must have
    // left parent before "parent moves after losing a child".
    const std::vector<Step> steps = {
        {"grand moves", [&] { grand.SetLocalPosition({4, -1, 7}); }},
        {"grand turns", [&] { grand.SetLocalRotation(engine::rotation::Euler(0, 45, 5)); }},
        {"parent scales", [&] { parent.SetLocalScale({2, 0.5f, 1.5f}); }},
        {"parent's world position", [&] { parent.SetPosition({-3, 2, 9}); }},
        {"parent's world rotation", [&] { parent.SetRotation(engine::rotation::Euler(30, -60, 0)); }},
        {"child's world pose from its parent's frame",
         [&] { child.SetPositionAndRotation({1, 1, 1}, engine::rotation::Euler(5, 5, 5), parent.FrameForChildren()); }},
        {"child's world pose", [&] { child.SetPositionAndRotation({2, 0, -1}, engine::rotation::Euler(0, 90, 0)); }},
        {"grand translates", [&] { grand.Translate({0, 0, 2}); }},
        {"grand rotates", [&] { grand.Rotate({0, 15, 0}); }},
        {"parent rotates around a point", [&] { parent.RotateAround({1, 0, 0}, {0, 1, 0}, 40); }},
        {"parent looks at a point", [&] { parent.LookAt({10, 3, -4}); }},
        {"grand's euler angles", [&] { grand.SetEulerAngles({0, -20, 10}); }},
        {"child moves to grand, keeping its pose", [&] { child.SetParent(&grand); }},
        {"other moves to child, keeping its local pose", [&] { other.SetParent(&child, false); }},
        {"parent moves after losing a child", [&] { parent.SetLocalPosition({0, 5, 0}); }},
        {"child goes to the root", [&] { child.SetParent(nullptr); }},
        {"child moves, carrying other", [&] { child.SetLocalPosition({9, 9, 9}); }},
        {"grand switched off and moved", [&] {
             // Parent still hangs under grand at this point, so its pose has to follow a move made
             // while grand is inactive.
             grand.object().SetActive(false);
             grand.SetLocalPosition({-5, 0, 0});
         }},
        {"grand switched on and scaled", [&] {
             grand.object().SetActive(true);
             grand.SetLocalScale({3, 3, 3});
         }},
        {"child back under parent", [&] { child.SetParent(&parent); }},
        {"parent to the root, keeping its pose", [&] { parent.SetParent(nullptr); }},
    };
    for (const Step& step : steps) {
        step.change();
        allFresh(step.name);
    }
}

TEST(Scenes, RefsReadNullOnceTheTargetIsGone) {
    Journal j;
    World w(test::TestOptions());
    SceneObject& o = w.CreateObject("o");
    Probe& p = o.AddComponent<Probe>(j, "p");
    Ref<Probe> rp(p);
    // Made from the Ref<Probe> and typed as its base class, this one must go null together with
    // the reference it came from.
    Ref<engine::Behaviour> rb(rp);
    Ref<engine::Transform> rt(o.transform());
    EXPECT_TRUE(rp && rb && rt);
    // Only the object is destroyed, yet the references to its component and its transform must go
    // null with it.
    w.Destroy(o);
    EXPECT_TRUE(rp);  // until the end of the frame
    w.Frame();
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rb);
    EXPECT_FALSE(rt);
    EXPECT_TRUE(rp == nullptr);
}
