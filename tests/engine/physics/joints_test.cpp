// Character joints: bodies stay joined within their limits, and a chain of
// bones dropped on a slope settles.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Hangs capsule bones on character joints and checks that the joined ends stay together while
// gravity, a slam or a fall on a slope pulls at them. Bones point along z and are 0.6 m long by
// default, so an anchor at z = -0.3 is a bone's near end, placed where the previous bone's far end
// lies. The tests set velocities and joint limits first, then step and measure positions and
// angles.
class PhysicsJoints : public PhysicsTest {
protected:
    // A capsule bone along z, `length` long end to end.
    RigidBody& Bone(const std::string& name, Vec3 position, float length = 0.6f, float radius = 0.1f) {
        SceneObject& o = Object(name, position);
        o.AddComponent<CapsuleCollider>(radius, length, 2);
        RigidBody& body = o.AddComponent<RigidBody>();
        body.mass = 3;
        return body;
    }
    // The joint lives on the child, and the anchor is in the child's space. A null parent ties the
    // child to the world. Returning the joint lets a test alter a limit before the first step.
    CharacterJoint& Join(RigidBody& child, RigidBody* parent, Vec3 anchor, float swing) {
        auto& joint = child.object().AddComponent<CharacterJoint>();
        joint.connectedBody = parent;
        joint.anchor = anchor;
        joint.axis = Vec3(0, 0, 1);
        joint.swingAxis = Vec3(1, 0, 0);
        joint.lowTwistLimit = -10;
        joint.highTwistLimit = 10;
        joint.swing1Limit = swing;
        joint.swing2Limit = swing;
        return joint;
    }
};

TEST_F(PhysicsJoints, KeepBodiesTogetherWithinTheirSwingLimit) {
    RigidBody& shoulder = Bone("shoulder", Vec3(0, 5, 0));
    shoulder.SetKinematic(true);
    RigidBody& arm = Bone("arm", Vec3(0, 5, 0.6f));  // hangs off the shoulder's far end
    Join(arm, &shoulder, Vec3(0, 0, -0.3f), 30);
    std::vector<std::string> log;
    arm.object().AddComponent<Recorder>(log, "arm");  // the joined pair never collides
    arm.SetVelocity(Vec3(0, -3, 0));  // slammed down into the limit
    float widest = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        const Vec3 end = arm.transform().TransformPoint(Vec3(0, 0, -0.3f));
        // Checked at each step, because a joint that stretches during the slam and recovers later
        // would pass a check at the end.
        ASSERT_LT(Distance(end, Vec3(0, 5, 0.3f)), 0.02f) << "step " << i;
        // The shoulder is kinematic and keeps pointing forward, so this angle is the swing itself.
        widest = std::max(widest, Angle(arm.transform().forward(), vec3::forward));
    }
    EXPECT_GT(widest, 28.0f);  // it swung down to the limit
    EXPECT_LT(widest, 30.0f + 3.0f);
    EXPECT_NEAR(Angle(arm.transform().forward(), vec3::forward), 30, 2);  // and hangs there
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsJoints, JointWithoutConnectedBodyHoldsToTheWorld) {
    RigidBody& lamp = Bone("lamp", Vec3(0, 3, 0));
    Join(lamp, nullptr, Vec3(0, 0, -0.3f), 80).swing1Limit = 89;
    Steps(100);
    EXPECT_LT(Distance(lamp.transform().TransformPoint(Vec3(0, 0, -0.3f)), Vec3(0, 3, -0.3f)), 0.02f);
    // The centre is 0.3 m from the anchor, so a drop of 0.2 m means a swing of more than 40
    // degrees.
    EXPECT_LT(lamp.position().y, 2.8f);  // it swung down
}

TEST_F(PhysicsJoints, ChainOfBonesDroppedOnASlopeComesToRest) {
    SceneObject& course = Object("course");
    course.AddComponent<MeshCollider>(SlopeMesh(15, 6, 30, 6, 60));
    RigidBody* previous = nullptr;
    std::vector<RigidBody*> bones;
    for (int i = 0; i < 3; ++i) {
        const float z = 4 + 0.6f * static_cast<float>(i);
        // The surface lies at y = -z tan 15°, so each bone starts 1 m above it.
        RigidBody& bone = Bone("bone" + std::to_string(i), Vec3(0, 1 - z * std::tan(15 * kDeg2Rad), z));
        if (previous) Join(bone, previous, Vec3(0, 0, -0.3f), 35);
        bones.push_back(&bone);
        previous = &bone;
    }
    Steps(300);
    for (RigidBody* b : bones) {
        EXPECT_LT(glm::length(b->velocity()), 0.05f) << b->name();
        EXPECT_LT(glm::length(b->angularVelocity()), 0.05f) << b->name();
        // A straight chain puts the last bone 2 * 0.6 = 1.2 m from the first, which leaves 0.1 m
        // for joint error.
        EXPECT_LT(Distance(b->position(), bones[0]->position()), 1.3f) << b->name();  // did not fly apart
    }
}

// A joint without a connected body holds to the world, so losing that body must not turn this
// joint into such a one. Held, the lower bone would stay near y = 5; free for 30 steps (0.6 s), it
// falls about 1.8 m.
TEST_F(PhysicsJoints, DestroyingTheConnectedBodyFreesTheOtherInsteadOfPinningIt) {
    RigidBody& upper = Bone("upper", Vec3(0, 5, 0));
    upper.SetKinematic(true);
    RigidBody& lower = Bone("lower", Vec3(0, 5, 0.6f));
    Join(lower, &upper, Vec3(0, 0, -0.3f), 30);
    Steps(10);
    world.Destroy(upper.object());
    Steps(30);
    EXPECT_LT(lower.position().y, 4);  // falling
}

}  // namespace
}  // namespace physics_test
