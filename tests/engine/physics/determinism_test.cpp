// The same scene with the same inputs gives bit-identical poses.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Builds a course, boxes, a jointed chain and a kinematic pusher, runs 200
// steps with forces along the way and returns every pose number.
std::vector<float> RunScene() {
    // A world local to the call gives each run a fresh start, with nothing carried over from the
    // run before.
    World world;
    PhysicsWorld& physics = world.Subsystem<PhysicsWorld>();
    physics.SetSolverIterations(12);
    SceneObject& course = world.CreateObject("course");
    course.AddComponent<MeshCollider>(SlopeMesh(15, 6, 30, 6, 60));
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 6; ++i) {
        SceneObject& o = world.CreateObject("box" + std::to_string(i));
        // Three columns 0.4 m apart hold boxes 0.5 m wide, each tilted differently, so they knock
        // into each other as they fall.
        o.transform().SetPosition(Vec3(0.4f * static_cast<float>(i % 3) - 0.4f, 1.0f + 0.7f * static_cast<float>(i), 2));
        o.transform().SetEulerAngles(Vec3(10.0f * static_cast<float>(i), 0, 5));
        o.AddComponent<BoxCollider>(Vec3(0.5f));
        bodies.push_back(&o.AddComponent<RigidBody>());
    }
    RigidBody* previous = nullptr;
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = world.CreateObject("bone" + std::to_string(i));
        o.transform().SetPosition(Vec3(1, 1, 5 + 0.6f * static_cast<float>(i)));
        o.AddComponent<CapsuleCollider>(0.1f, 0.6f, 2);
        RigidBody& b = o.AddComponent<RigidBody>();
        // The first bone has nothing to join to, so three bones make two joints. Each anchor lies
        // midway between neighbours 0.6 m apart.
        if (previous) {
            auto& j = o.AddComponent<CharacterJoint>();
            j.connectedBody = previous;
            j.anchor = Vec3(0, 0, -0.3f);
            j.axis = Vec3(0, 0, 1);
        }
        bodies.push_back(&b);
        previous = &b;
    }
    SceneObject& pusher = world.CreateObject("pusher");
    pusher.AddComponent<BoxCollider>(Vec3(1));
    pusher.AddComponent<RigidBody>().SetKinematic(true);
    std::vector<float> poses;
    for (int step = 0; step < 200; ++step) {
        // Moves from x = -3 to 2.97 at 1.5 m/s, across the columns of boxes.
        pusher.transform().SetPosition(Vec3(-3 + 0.03f * static_cast<float>(step), 0.5f, 2));
        // The 9 is the size of bodies, six boxes plus three bones, and must change with it. Ten
        // pushes fall at steps 0 to 180, the last on the first box again.
        if (step % 20 == 0) bodies[static_cast<std::size_t>(step / 20 % 9)]->AddForce(Vec3(1, 3, 0), ForceMode::Impulse);
        world.Frame(kStep);
        for (RigidBody* b : bodies) {
            const Vec3 p = b->position();
            const Quat q = b->rotation();
            // Seven numbers per body make 63 per step and 12,600 per run.
            poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
    }
    return poses;
}

TEST(PhysicsDeterminism, SameSceneAndInputsGiveBitIdenticalPoses) {
    const std::vector<float> first = RunScene();
    const std::vector<float> second = RunScene();
    ASSERT_EQ(first.size(), second.size());
    // Compared exactly, without tolerance. The printed index locates the difference: number 130 is
    // step 2 (130 / 63), remainder 4, so q.x of the first body.
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "number " << i;
}

}  // namespace
}  // namespace physics_test
