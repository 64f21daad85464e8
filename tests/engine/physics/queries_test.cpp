// Rays: the closest hit on the asked-for layers, triggers only when asked.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Sets three targets in a row along +z and casts rays at them to pin down which collider is
// reported and how far away. SetUp rebuilds the row for each test: a thin trigger at z = 1, a bare
// collider on layer 1 at z = 2 and a kinematic body on layer 2 at z = 4. With gravity off and the
// body kinematic, a step moves nothing, so distances can be worked out from the box sizes.
class PhysicsRays : public PhysicsTest {
protected:
    void SetUp() override {
        physics.SetGravity(Vec3(0));
        SceneObject& sensor = Object("sensor", Vec3(0, 0, 1));
        sensor.AddComponent<BoxCollider>(Vec3(1, 1, 0.2f)).isTrigger = true;
        near_ = &Object("near", Vec3(0, 0, 2));
        near_->AddComponent<BoxCollider>(Vec3(1));
        near_->layer = 1;
        far_ = &Box("far", Vec3(0, 0, 4));
        far_->SetKinematic(true);
        far_->object().layer = 2;
    }
    SceneObject* near_ = nullptr;
    RigidBody* far_ = nullptr;
};

TEST_F(PhysicsRays, FindTheClosestColliderOnTheMaskedLayers) {
    RaycastHit hit;
    // The direction has length 3, yet the distance is in world units: the front face is at 2 - 1/2
    // = 1.5.
    ASSERT_TRUE(physics.Raycast(Vec3(0), Vec3(0, 0, 3), 100, kAllLayers, &hit));  // before any step too
    EXPECT_EQ(hit.collider, near_->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidBody, nullptr);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);

    Steps(1);
    // Clearing bit 1 hides the near box, so the ray reaches the far one at 4 - 0.5 = 3.5.
    ASSERT_TRUE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 100, kAllLayers & ~(1u << 1), &hit));
    EXPECT_EQ(hit.rigidBody, far_);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);

    EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 1.4f, kAllLayers, &hit));  // too short
    EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 100, 1u << 5, &hit));      // nothing on layer 5
    EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0, 0, -1), 100, kAllLayers, &hit));  // nothing behind
}

TEST_F(PhysicsRays, HitTriggersOnlyWhenAsked) {
    RaycastHit hit;
    // The sensor is 0.2 thick, so its face is at 1 - 0.1 = 0.9.
    ASSERT_TRUE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 100, kAllLayers, &hit, TriggerQuery::Include));
    EXPECT_EQ(hit.collider->name(), "sensor");
    EXPECT_NEAR(hit.distance, 0.9f, 1e-4f);
}

TEST_F(PhysicsRays, NameTheColliderOfABodyThatWasHit) {
    SceneObject& rider = Object("rider", Vec3(5, 0, 0));
    RigidBody& body = rider.AddComponent<RigidBody>();
    body.SetKinematic(true);
    Object("head", Vec3(5, 2, 0), &rider.transform()).AddComponent<SphereCollider>(0.3f);
    Object("board", Vec3(5, 0, 0), &rider.transform()).AddComponent<BoxCollider>(Vec3(0.3f, 0.1f, 1));
    Steps(1);
    RaycastHit hit;
    // From above, the head's top at 2 + 0.3 = 2.3 comes before the board. The colliders sit on
    // children, but the hit names the parent's body.
    ASSERT_TRUE(physics.Raycast(Vec3(5, 10, 0), Vec3(0, -1, 0), 100, kAllLayers, &hit));
    EXPECT_EQ(hit.collider->name(), "head");
    EXPECT_EQ(hit.rigidBody, &body);
    EXPECT_NEAR(hit.point.y, 2.3f, 1e-4f);
}

TEST_F(PhysicsRays, RefuseRaysWithoutADirection) {
    EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0), 100));
    EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), 0));
    EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0, 0, std::nanf("")), 100));
    EXPECT_TRUE(physics.Raycast(Vec3(0), Vec3(0, 0, 1)));  // endless by default
}

}  // namespace
}  // namespace physics_test
