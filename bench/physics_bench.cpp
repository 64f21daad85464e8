// Cost of one fixed physics step: about 15 bodies, 10 joints and a
// 4,000-triangle course, through our layer (sync in, simulate, write back,
// contact report) against the same Bullet world stepped bare.
#include <benchmark/benchmark.h>

// The bare run needs Bullet's headers, which the build gives to
// engine_physics alone; without them only our layer is measured.
#if __has_include(<btBulletDynamicsCommon.h>)
#include <btBulletDynamicsCommon.h>
#define TR_BARE_BULLET 1
#endif

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr int kAcross = 10, kAlong = 200;  // 4,000 triangles
constexpr float kWidth = 10, kLength = 200, kSlope = 12;  // m, m, degrees

// Builds a flat grid tilted 12 degrees down along +z, 201 rows of 11 vertices. Distance d is
// measured along the slope, so the last row, d = 200, lies at about y = -41.6 and z = 195.6.
std::shared_ptr<Mesh> Course() {
    auto mesh = std::make_shared<Mesh>();
    const float s = std::sin(kSlope * kDeg2Rad), c = std::cos(kSlope * kDeg2Rad);
    for (int j = 0; j <= kAlong; ++j)
        for (int i = 0; i <= kAcross; ++i) {
            const float d = kLength * static_cast<float>(j) / kAlong;
            mesh->vertices.push_back(Vec3(-kWidth / 2 + kWidth * static_cast<float>(i) / kAcross, -d * s, d * c));
        }
    // Vertices were pushed row by row, across first, and this index must keep that order: at(3, 2)
    // = 2 * 11 + 3 = 25. The two triangles of each cell below are wound to face up.
    auto at = [](int i, int j) { return static_cast<std::uint32_t>(j * (kAcross + 1) + i); };
    for (int j = 0; j < kAlong; ++j)
        for (int i = 0; i < kAcross; ++i)
            mesh->triangles.insert(mesh->triangles.end(), {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j),
                                                           at(i, j + 1), at(i + 1, j + 1)});
    return mesh;
}

// Two chains of six bones (ten joints), three loose boxes, all settled onto the course.
struct Layout {
    struct Body {
        Vec3 position;
        bool capsule;
        int jointTo;  // index of the body it hangs on, -1 for none
    };
    std::vector<Body> bodies;
    Layout() {
        for (int chain = 0; chain < 2; ++chain)
            for (int i = 0; i < 6; ++i) {
                const float z = 5 + 0.5f * static_cast<float>(i);
                // size() is read before the push, so size() - 1 is the previous bone of the same
                // chain: body 7 hangs on body 6. A parent therefore comes before its child, and
                // both benchmarks rely on this when they look it up among the bodies already made.
                bodies.push_back({Vec3(-1.5f + 3.0f * static_cast<float>(chain), 1.5f - z * 0.21f, z), true,
                                  i == 0 ? -1 : static_cast<int>(bodies.size()) - 1});
            }
        for (int i = 0; i < 3; ++i) bodies.push_back({Vec3(-2 + 2.0f * static_cast<float>(i), 2, 12), false, -1});
    }
};

void BM_StepThroughOurLayer(benchmark::State& state) {
    World world;
    world.Subsystem<PhysicsWorld>();
    SceneObject& course = world.CreateObject("course");
    course.AddComponent<MeshCollider>(Course());
    Layout layout;
    std::vector<RigidBody*> made;
    for (const auto& b : layout.bodies) {
        SceneObject& o = world.CreateObject("body");
        o.transform().SetPosition(b.position);
        if (b.capsule)
            o.AddComponent<CapsuleCollider>(0.1f, 0.5f, 2);
        else
            o.AddComponent<BoxCollider>(Vec3(0.5f));
        RigidBody& body = o.AddComponent<RigidBody>();
        body.mass = 3;
        if (b.jointTo >= 0) {
            auto& j = o.AddComponent<CharacterJoint>();
            j.connectedBody = made[static_cast<std::size_t>(b.jointTo)];
            // Child and parent sit 0.5 apart in z, so -0.25 puts the joint midway between them.
            j.anchor = Vec3(0, 0, -0.25f);
            j.axis = Vec3(0, 0, 1);
        }
        made.push_back(&body);
    }
    for (int i = 0; i < 25; ++i) world.Frame(kStep);  // landed and rolling
    int n = 0;
    for (auto _ : state) {
        world.Frame(kStep);
        // The kick falls inside the timed loop, once in 200 steps or 4 simulated seconds.
        if (++n % 200 == 0)  // keep them moving instead of asleep
            for (RigidBody* b : made) b->AddForce(Vec3(0, 2, 1), ForceMode::VelocityChange);
    }
}

#ifdef TR_BARE_BULLET
void BM_StepBareBullet(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));

    auto mesh = Course();
    // Bullet reads these arrays in place and does not copy them, so indices and vertices must
    // outlive the shape.
    std::vector<int> indices(mesh->triangles.begin(), mesh->triangles.end());
    std::vector<btScalar> vertices;
    for (const Vec3& v : mesh->vertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});
    btTriangleIndexVertexArray array(static_cast<int>(mesh->TriangleCount()), indices.data(), 3 * sizeof(int),
                                     static_cast<int>(mesh->vertices.size()), vertices.data(), 3 * sizeof(btScalar));
    btBvhTriangleMeshShape courseShape(&array, true);
    btCollisionObject courseObject;
    courseObject.setCollisionShape(&courseShape);
    world.addCollisionObject(&courseObject);

    // Bullet's capsule height leaves out the round ends: 0.3 + 2 * 0.1 = 0.5, the length given to
    // CapsuleCollider. The box takes half extents, so 0.25 matches an edge of 0.5.
    btCapsuleShapeZ capsule(0.1f, 0.3f);
    btBoxShape box(btVector3(0.25f, 0.25f, 0.25f));
    Layout layout;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;
    for (const auto& b : layout.bodies) {
        btCollisionShape* shape = b.capsule ? static_cast<btCollisionShape*>(&capsule) : &box;
        btVector3 inertia;
        shape->calculateLocalInertia(3, inertia);
        // No motion state is given, so the start pose comes from this info and no pose is written
        // back after a step.
        btRigidBody::btRigidBodyConstructionInfo info(3, nullptr, shape, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(btVector3(b.position.x, b.position.y, b.position.z));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        // A body that moves more than 0.1 in one step, 5 m/s at 0.02 s, is swept as a sphere of
        // 0.08, which fits inside the capsule's radius of 0.1.
        bodies.back()->setCcdMotionThreshold(0.1f);
        bodies.back()->setCcdSweptSphereRadius(0.08f);
        world.addRigidBody(bodies.back().get());
        if (b.jointTo >= 0) {
            btRigidBody& parent = *bodies[static_cast<std::size_t>(b.jointTo)];
            btTransform inChild(btQuaternion::getIdentity(), btVector3(0, 0, -0.25f));
            // The same joint point seen from the parent, so the joint starts without error. For a
            // child 0.105 lower and 0.5 further on, it is (0, -0.105, 0.25).
            btTransform inParent = parent.getWorldTransform().inverse() * bodies.back()->getWorldTransform() * inChild;
            joints.push_back(std::make_unique<btGeneric6DofSpring2Constraint>(parent, *bodies.back(), inParent, inChild));
            // Radians. The linear limits keep their default of zero, which holds the two joint
            // points together.
            joints.back()->setAngularLowerLimit(btVector3(-0.35f, -0.7f, -0.7f));
            joints.back()->setAngularUpperLimit(btVector3(1.2f, 0.7f, 0.7f));
            world.addConstraint(joints.back().get(), true);
        }
    }
    // With zero substeps Bullet takes one step of exactly the time passed, with no accumulator.
    for (int i = 0; i < 25; ++i) world.stepSimulation(kStep, 0, kStep);
    int n = 0;
    for (auto _ : state) {
        world.stepSimulation(kStep, 0, kStep);
        if (++n % 200 == 0)
            for (auto& b : bodies) {
                // Setting a velocity does not wake a sleeping body, so it is activated first.
                b->activate(true);
                b->setLinearVelocity(b->getLinearVelocity() + btVector3(0, 2, 1));
            }
    }
    // The joints, bodies and course object are destroyed before the world, which still holds
    // pointers to them, so they are taken out here. Joints go first because removing one touches
    // both its bodies.
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&courseObject);
}
#endif

}  // namespace

BENCHMARK(BM_StepThroughOurLayer)->Unit(benchmark::kMicrosecond);
#ifdef TR_BARE_BULLET
BENCHMARK(BM_StepBareBullet)->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK_MAIN();
