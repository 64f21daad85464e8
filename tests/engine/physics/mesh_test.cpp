// Triangle-mesh ground: smooth rolling over internal edges, resting, and no
// tunnelling of small fast bodies.
#include "physics_fixture.h"

namespace physics_test {
namespace {

class PhysicsMeshes : public PhysicsTest {
protected:
    // A 15° ribbon, 8 m wide and 60 m long, of 1,920 triangles.
    SceneObject& Course() {
        SceneObject& course = Object("course");
        course.AddComponent<MeshHolder>(SlopeMesh(15, 8, 60, 8, 120));
        course.AddComponent<MeshCollider>();
        return course;
    }
};

TEST_F(PhysicsMeshes, SphereRollsDownTheSlopeWithoutBumpsAtTriangleEdges) {
    Course();
    const float tan15 = std::tan(15 * kDeg2Rad);
    // On the surface 2 m down the slope: the point plus the normal times the radius.
    const float s = std::sin(15 * kDeg2Rad), c = std::cos(15 * kDeg2Rad);
    RigidBody& ball = Ball("ball", Vec3(0.3f, -2 * s + 0.51f * c, 2 * c + 0.51f * s), 0.5f);
    ball.maxAngularVelocity = 100;
    Steps(5);
    float previous = ball.velocity().y;
    float lowest = 1e9f;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        const float vy = ball.velocity().y;
        ASSERT_LT(vy - previous, 0.02f) << "bumped up at step " << i << ", z = " << ball.position().z;
        previous = vy;
        const Vec3 p = ball.position();
        lowest = std::min(lowest, p.y + p.z * tan15);  // height above the slope, vertically
    }
    // Rolling (5/7 of g sin 15°), not sliding: about 1.81 m/s² for 3 s.
    const float speed = glm::length(ball.velocity());
    EXPECT_NEAR(speed, 5.0f / 7.0f * 9.81f * std::sin(15 * kDeg2Rad) * 3.0f, 0.4f);
    EXPECT_GT(glm::length(ball.angularVelocity()), 0.9f * speed / 0.5f);
    EXPECT_GT(lowest, 0.5f / std::cos(15 * kDeg2Rad) - 0.02f);  // never sinks into the ribbon
}

TEST_F(PhysicsMeshes, BoxComesToRestOnTheSlope) {
    Course();
    RigidBody& box = Box("crate", Vec3(0, 2, 5), Vec3(0.6f));
    Steps(200);
    EXPECT_LT(glm::length(box.velocity()), 0.05f);
    EXPECT_GT(box.position().y, -5 * std::tan(15 * kDeg2Rad) - 0.2f);
}

TEST_F(PhysicsMeshes, SmallFastBoneDoesNotTunnelThroughTheGround) {
    SceneObject& flat = Object("flat");
    flat.AddComponent<MeshCollider>(SlopeMesh(0, 4, 4, 2, 2)).transform().SetPosition(Vec3(0, 0, -2));
    SceneObject& boneObject = Object("bone", Vec3(0, 1, 0));
    boneObject.AddComponent<CapsuleCollider>(0.04f, 0.3f, 2);
    RigidBody& bone = boneObject.AddComponent<RigidBody>();
    bone.SetVelocity(Vec3(0, -80, 0));  // 1.6 m per step, forty times its thickness
    Steps(20);
    EXPECT_GT(bone.position().y, 0);
}

// A kinematic box resting over flat ground of triangles is not searched
// against it again while nothing moves; each way of bringing the two
// together must still be heard at once.
TEST(PhysicsMeshPairs, RestingKinematicBoxIsHeardWhenEitherSideMoves) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& box, SceneObject& flat)> bringTogether;
    };
    const std::vector<Case> cases = {
        {"the box is moved down", [](SceneObject& box, SceneObject&) { box.transform().SetPosition(Vec3(0, 0.45f, 0)); }},
        {"the box is moved by the physics move",
         [](SceneObject& box, SceneObject&) { box.GetComponent<RigidBody>()->MovePosition(Vec3(0, 0.45f, 0)); }},
        {"the ground is moved up", [](SceneObject&, SceneObject& flat) { flat.transform().SetPosition(Vec3(0, 0.55f, -2)); }},
        {"the box grows", [](SceneObject& box, SceneObject&) { box.GetComponent<BoxCollider>()->size = Vec3(1, 3, 1); }},
    };
    for (const Case& c : cases) {
        World caseWorld;
        SceneObject& flat = caseWorld.CreateObject("flat");
        flat.AddComponent<MeshCollider>(SlopeMesh(0, 4, 4, 4, 4));
        flat.transform().SetPosition(Vec3(0, 0, -2));
        SceneObject& box = caseWorld.CreateObject("box");
        box.transform().SetPosition(Vec3(0, 1, 0));  // 0.5 m over the ground
        box.AddComponent<BoxCollider>(Vec3(1));
        box.AddComponent<RigidBody>().SetKinematic(true);
        std::vector<std::string> log;
        box.AddComponent<Recorder>(log, "box");
        for (int i = 0; i < 10; ++i) caseWorld.Frame(kStep);
        EXPECT_TRUE(log.empty()) << c.name;
        c.bringTogether(box, flat);
        caseWorld.Frame(kStep);
        EXPECT_EQ(log, std::vector<std::string>{"box hit flat"}) << c.name;
    }
}

// Worlds one after another share the baked tree of a mesh they both build;
// a mesh with other triangles gets a bake of its own.
TEST(PhysicsMeshPairs, BallRestsOnTheGroundOfItsOwnWorldWhenWorldsBakeMeshes) {
    auto restingHeight = [](float groundY) {
        World w;
        auto mesh = SlopeMesh(0, 4, 4, 4, 4);
        for (Vec3& v : mesh->vertices) v.y = groundY;
        SceneObject& flat = w.CreateObject("flat");
        flat.AddComponent<MeshCollider>(mesh);
        flat.transform().SetPosition(Vec3(0, 0, -2));
        SceneObject& ball = w.CreateObject("ball");
        ball.transform().SetPosition(Vec3(0, groundY + 1, 0));
        ball.AddComponent<SphereCollider>(0.5f);
        RigidBody& body = ball.AddComponent<RigidBody>();
        for (int i = 0; i < 100; ++i) w.Frame(kStep);
        return body.position().y;
    };
    const float first = restingHeight(0);
    EXPECT_NEAR(first, 0.5f, 0.05f);
    EXPECT_NEAR(restingHeight(1), 1.5f, 0.05f);
    EXPECT_EQ(restingHeight(0), first);  // the same ground again: the same ride, bit for bit
}

TEST_F(PhysicsMeshes, MeshWithoutTrianglesIsRefusedWithAReason) {
    LogCapture capture;
    Object("empty").AddComponent<MeshCollider>(std::make_shared<Mesh>());
    Steps(1);
    EXPECT_TRUE(capture.Contains("has no triangles"));
}

}  // namespace
}  // namespace physics_test
