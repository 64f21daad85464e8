// Materials: frictions and bounciness combine by average; a shared material
// edited once changes every collider that uses it.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Slides boxes and bounces a ball on surfaces of known friction and bounciness, then compares
// speed or height with the value worked out by hand. Each collider takes its own material, and the
// pair's average decides the result. Materials are held by shared pointer, so one can be edited
// between steps while several colliders use it.
class PhysicsMaterials : public PhysicsTest {
protected:
    // Static and dynamic friction get the same value, so a test that uses this need not care which
    // of them applies.
    std::shared_ptr<PhysicsMaterial> Material(float friction, float bounciness = 0) {
        return std::make_shared<PhysicsMaterial>(PhysicsMaterial{friction, friction, bounciness});
    }
    // The box starts with its underside on the ground at y = 0, so friction acts from the start.
    RigidBody& SlidingBox(const std::string& name, float x, std::shared_ptr<PhysicsMaterial> m) {
        RigidBody& box = Box(name, Vec3(x, 0.5f, 0));
        box.GetComponent<BoxCollider>()->material = std::move(m);
        box.SetVelocity(Vec3(0, 0, 6));
        return box;
    }
};

struct FrictionCase {
    const char* name;
    float ground, box, combined;
};

class PhysicsFriction : public PhysicsMaterials, public ::testing::WithParamInterface<FrictionCase> {};

TEST_P(PhysicsFriction, CombinesByAverage) {
    const FrictionCase& c = GetParam();
    Ground().GetComponent<BoxCollider>()->material = Material(c.ground);
    RigidBody& box = SlidingBox("box", 0, Material(c.box));
    Steps(25);  // 0.5 s of sliding: v = 6 - μ g t
    // With a combined 0.4 the speed falls to 6 - 0.4 * 9.81 * 0.5 = 4.04 m/s.
    EXPECT_NEAR(box.velocity().z, 6 - c.combined * 9.81f * 0.5f, 0.12f);
}

// The first two cases reach 0.4 from different values. In the first, a minimum or a product would
// give 0 and a maximum 0.8, so only the average fits.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsFriction,
                         ::testing::Values(FrictionCase{"OneSideSlippery", 0.8f, 0.0f, 0.4f},
                                           FrictionCase{"Mixed", 0.2f, 0.6f, 0.4f},
                                           FrictionCase{"Ice", 0.0f, 0.0f, 0.0f}),
                         [](const ::testing::TestParamInfo<FrictionCase>& i) { return std::string(i.param.name); });

TEST_F(PhysicsMaterials, SharedMaterialChangeReachesEveryUserAtTheNextStep) {
    Ground().GetComponent<BoxCollider>()->material = Material(0);
    auto shared = Material(0);
    RigidBody& a = SlidingBox("a", -2, shared);
    RigidBody& b = SlidingBox("b", 2, shared);
    Steps(10);
    // No friction on either side yet, so the full speed remains.
    EXPECT_NEAR(a.velocity().z, 6, 0.01f);
    shared->staticFriction = shared->dynamicFriction = 1;  // average with the ground: 0.5
    Steps(10);
    for (RigidBody* box : {&a, &b}) EXPECT_NEAR(box->velocity().z, 6 - 0.5f * 9.81f * 0.2f, 0.12f);
    // 60 steps are 1.2 s; with the 0.2 s before them friction has acted for 1.4 s, longer than the
    // stop takes.
    Steps(60);  // stopped after 6 / (0.5 g) = 1.22 s of friction
    for (RigidBody* box : {&a, &b}) EXPECT_LT(glm::length(box->velocity()), 0.01f);
}

TEST_F(PhysicsMaterials, StaticFrictionHoldsWhatDynamicFrictionWouldLetSlide) {
    // tan 20° = 0.36: held by static 0.5, slides with dynamic 0.2.
    SceneObject& slope = Object("slope");
    slope.transform().SetRotation(rotation::Euler(20, 0, 0));
    // The collider is shifted down by half its height, so its top face passes through the object's
    // origin and stays there when the slope is tilted.
    slope.AddComponent<BoxCollider>(Vec3(10, 1, 40), Vec3(0, -0.5f, 0)).material =
        std::make_shared<PhysicsMaterial>(PhysicsMaterial{0.5f, 0.2f, 0});
    RigidBody& box = Box("box", Vec3(0, 0.5f, 0));
    box.transform().SetRotation(rotation::Euler(20, 0, 0));
    box.GetComponent<BoxCollider>()->material = std::make_shared<PhysicsMaterial>(PhysicsMaterial{0.5f, 0.2f, 0});
    Steps(50);
    EXPECT_LT(glm::length(box.velocity()), 0.02f);
    box.SetVelocity(box.transform().forward() * 2.0f);  // once moving, it keeps sliding down
    Steps(50);
    // Sliding gains g (sin 20° - 0.2 cos 20°), about 1.5 m/s², so after 1 s the box is faster than
    // the 2 m/s it was given.
    EXPECT_GT(glm::length(box.velocity()), 2.0f);
}

TEST_F(PhysicsMaterials, BouncinessAveragesToo) {
    Ground().GetComponent<BoxCollider>()->material = Material(0.5f, 1);
    RigidBody& ball = Ball("ball", Vec3(0, 3, 0));
    ball.GetComponent<SphereCollider>()->material = Material(0.5f, 0.6f);  // 0.8 together
    float top = 0;
    bool bounced = false;
    for (int i = 0; i < 120; ++i) {
        Steps(1);
        if (ball.velocity().y > 0) bounced = true;
        // Heights count only after the first upward movement; otherwise the starting height of 3
        // would be the top. Later bounces are lower and do not change the maximum.
        if (bounced) top = std::max(top, ball.position().y);
    }
    // Drop of 2.5 m, back up about 0.8² of it.
    EXPECT_NEAR(top - 0.5f, 2.5f * 0.64f, 0.3f);
}

}  // namespace
}  // namespace physics_test
