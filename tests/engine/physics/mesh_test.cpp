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

TEST_F(PhysicsMeshes, MeshWithoutTrianglesIsRefusedWithAReason) {
    LogCapture capture;
    Object("empty").AddComponent<MeshCollider>(std::make_shared<Mesh>());
    Steps(1);
    EXPECT_TRUE(capture.Contains("has no triangles"));
}

}  // namespace
}  // namespace physics_test
