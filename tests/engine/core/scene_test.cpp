// Scenes by build index and by name, kept objects, weak references.
#include <gtest/gtest.h>

#include "support/probe.h"

using engine::Ref;
using engine::SceneObject;
using engine::World;
using test::Journal;
using test::Probe;
using ::testing::ElementsAre;

TEST(Scenes, LoadIsDeferredAndKeptObjectsSurvive) {
    Journal j;  // outlives the world, which writes to it as it tears down
    World w(test::TestOptions());
    w.SetBuildTable({{"Boot", [&](World& world) {
                          SceneObject& keep = world.CreateObject("keeper");
                          keep.AddComponent<Probe>(j, "keeper").noteFrames = false;
                          // Without this mark the keeper would go with Boot, as boot-only does.
                          keep.KeepAcrossLoads();
                          world.CreateObject("boot-only");
                      }},
                     {"Level", [&](World& world) { world.CreateObject("level-thing"); }}});
    EXPECT_EQ(w.SceneCount(), 2);
    w.StartScene(0);
    // Taken before the load, to show later that the object itself is gone and not merely out of
    // reach by name.
    Ref<SceneObject> bootOnly(w.Find("boot-only"));
    w.LoadScene(1);
    EXPECT_EQ(w.ActiveSceneName(), "Boot");  // not before the end of the frame
    w.Frame();
    EXPECT_EQ(w.ActiveSceneName(), "Level");
    EXPECT_FALSE(bootOnly);
    ASSERT_NE(w.Find("keeper"), nullptr);
    EXPECT_NE(w.Find("level-thing"), nullptr);

    engine::LogCapture log;
    // Neither this name nor the index 7 matches the two scenes in the table (indices 0 and 1), so
    // each request is logged and the current scene stays.
    w.LoadScene("Nowhere");
    w.LoadScene(7);
    w.Frame();
    EXPECT_EQ(w.ActiveSceneName(), "Level");
    EXPECT_TRUE(log.Contains("'Nowhere'"));
    EXPECT_TRUE(log.Contains("cannot load scene 7"));

    w.LoadScene("Level");  // reloading by name builds it afresh
    // The load is still waiting here, so this finds the old object; after the frame the same name
    // finds a new one.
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
    child.transform().SetParent(&parent.transform());
    EXPECT_NEAR(glm::distance(child.transform().position(), engine::Vec3(10, 0, 5)), 0, 1e-5);
    // 5 ahead in world z is 2.5 to the parent's left (-x) in its turned, doubled frame.
    EXPECT_NEAR(glm::distance(child.transform().localPosition(), engine::Vec3(-2.5f, 0, 0)), 0, 1e-5);
    // Keeping the world pose covers size too: under a parent scaled by 2 the child's local scale
    // becomes 0.5.
    EXPECT_NEAR(child.transform().lossyScale().x, 1.0f, 1e-5);
    // Moving the parent by -10 in x carries the child from (10, 0, 5) to (0, 0, 5), as its local
    // position stays.
    parent.transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(glm::distance(child.transform().position(), engine::Vec3(0, 0, 5)), 0, 1e-5);

    child.transform().SetParent(&parent.transform(), true);  // no change
    // Detaching keeps the world pose as well, so the local position changes from (-2.5, 0, 0) to
    // (0, 0, 5).
    child.transform().SetParent(nullptr);
    EXPECT_NEAR(glm::distance(child.transform().position(), engine::Vec3(0, 0, 5)), 0, 1e-5);
    EXPECT_EQ(parent.transform().childCount(), 0);
}

TEST(Scenes, RefsReadNullOnceTheTargetIsGone) {
    Journal j;
    World w(test::TestOptions());
    SceneObject& o = w.CreateObject("o");
    Probe& p = o.AddComponent<Probe>(j, "p");
    Ref<Probe> rp(p);
    // Made from another Ref and typed as the base class, it must go null together with the one it
    // came from.
    Ref<engine::Behaviour> rb(rp);
    Ref<engine::Transform> rt(o.transform());
    EXPECT_TRUE(rp && rb && rt);
    w.Destroy(o);
    EXPECT_TRUE(rp);  // until the end of the frame
    w.Frame();
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rb);
    EXPECT_FALSE(rt);
    EXPECT_TRUE(rp == nullptr);
}
