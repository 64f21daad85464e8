// A world torn down straight after a violent step frees everything Bullet
// made during it (the sanitizer build's leak checker fails the test if not).
#include "physics_fixture.h"

namespace physics_test {
namespace {

using PhysicsTeardown = PhysicsTest;

TEST_F(PhysicsTeardown, BodiesBurstingApartLeaveNothingBehind) {
    // A hundred boxes in one place burst apart fast enough for swept
    // (predictive) contacts, with more touching pairs than Bullet's manifold
    // pool holds; one huge box lies across them all.
    Ground();
    for (int i = 0; i < 100; ++i) Box("stacked " + std::to_string(i), Vec3(0, 2, 0));
    Box("huge", Vec3(0, 3, 0), Vec3(60, 4, 60));
    Steps(3);
    int moving = 0;
    for (int i = 0; i < 100; ++i) {
        SceneObject* o = world.Find("stacked " + std::to_string(i));
        ASSERT_NE(o, nullptr);
        moving += glm::length(o->transform().position() - Vec3(0, 2, 0)) > 0.01f ? 1 : 0;
    }
    EXPECT_GT(moving, 50);
}

}  // namespace
}  // namespace physics_test
