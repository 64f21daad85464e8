// The rules the game relies on for who owns a body's pose, and how forces,
// moves, drag and gravity act on it.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Gives these tests their own suite name; googletest builds a fresh fixture object for each one.
class PhysicsBodies : public PhysicsTest {};

TEST_F(PhysicsBodies, BoxFallsOntoGroundAndRestsOnIt) {
    Ground();
    RigidBody& box = Box("box", Vec3(0, 3, 0));
    // Falling 2.5 m takes about 0.7 s and 150 steps are 3 s, so there is ample time to settle.
    Steps(150);
    EXPECT_NEAR(box.position().y, 0.5f, 0.03f);
    // The body and its transform hold the pose separately, so both are checked.
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(box.velocity()), 0.05f);
}

TEST_F(PhysicsBodies, DynamicBodyIsNotDraggedByItsParentButStaysItsChild) {
    physics.SetGravity(Vec3(0));
    SceneObject& rider = Object("rider", Vec3(0, 5, 0));
    SceneObject& bone = Object("bone", Vec3(0, 6, 0), &rider.transform());
    bone.AddComponent<SphereCollider>(0.2f);
    RigidBody& body = bone.AddComponent<RigidBody>();
    Steps(1);
    // Moving the parent carries the child's transform along; the next step has to write the body's
    // own world pose back over it.
    rider.transform().SetPosition(Vec3(10, 5, 0));
    Steps(1);
    EXPECT_EQ(bone.transform().parent(), &rider.transform());
    EXPECT_NEAR(bone.transform().position().x, 0, 1e-4f);
    EXPECT_NEAR(bone.transform().position().y, 6, 1e-4f);
    EXPECT_NEAR(body.position().x, 0, 1e-4f);
    // World x stays 0 under a parent at x = 10, so the local x has to become -10.
    EXPECT_NEAR(bone.transform().localPosition().x, -10, 1e-4f);
}

TEST_F(PhysicsBodies, KinematicBodyFollowsItsTransformAndReportsZeroVelocity) {
    RigidBody& body = Box("mover", Vec3(0, 2, 0));
    body.SetKinematic(true);
    for (int i = 1; i <= 10; ++i) {
        // Half a metre per step is 25 m/s, yet the velocity below must read exactly zero.
        body.transform().SetPosition(Vec3(0.5f * static_cast<float>(i), 2, 0));
        Steps(1);
        EXPECT_NEAR(body.position().x, 0.5f * static_cast<float>(i), 1e-5f);
        EXPECT_NEAR(body.position().y, 2, 1e-5f);  // no gravity on a kinematic body
        EXPECT_EQ(body.velocity(), Vec3(0));
        EXPECT_EQ(body.angularVelocity(), Vec3(0));
    }
}

TEST_F(PhysicsBodies, KinematicBodyPushesDynamicBodies) {
    physics.SetGravity(Vec3(0));
    RigidBody& pusher = Box("pusher", Vec3(-2, 0, 0));
    pusher.SetKinematic(true);
    RigidBody& ball = Ball("ball", Vec3(0, 0, 0));
    for (int i = 1; i <= 60; ++i) {
        // Moves 0.05 m per step, or 2.5 m/s, from x = -2 to x = 1.
        pusher.transform().SetPosition(Vec3(-2 + 0.05f * static_cast<float>(i), 0, 0));
        Steps(1);
    }
    EXPECT_GT(ball.position().x, 0.5f);
    // The ball must gain speed from the contact; being shifted out of the overlap would not be
    // enough.
    EXPECT_GT(ball.velocity().x, 1.0f);
}

TEST_F(PhysicsBodies, BodySwitchedFromKinematicToDynamicStartsAtRest) {
    physics.SetGravity(Vec3(0));
    RigidBody& body = Box("bone", Vec3(0));
    body.SetKinematic(true);
    for (int i = 1; i <= 5; ++i) {  // sweeping at 50 m/s
        body.transform().SetPosition(Vec3(static_cast<float>(i), 0, 0));
        Steps(1);
    }
    // The sweep's speed must not be carried over: at 50 m/s the three steps below would take the
    // body on to x = 8.
    body.SetKinematic(false);
    Steps(3);
    EXPECT_EQ(body.velocity(), Vec3(0));
    EXPECT_NEAR(body.position().x, 5, 1e-5f);
}

TEST_F(PhysicsBodies, VelocityGivenRightAfterTheSwitchToDynamicIsKept) {
    physics.SetGravity(Vec3(0));
    RigidBody& body = Box("bone", Vec3(0));
    body.SetKinematic(true);
    Steps(2);
    body.SetKinematic(false);
    // Has to come after the switch, because a velocity set on a kinematic body is dropped.
    body.SetVelocity(Vec3(0, 0, 8));  // the crash hands the ride's speed to the bones
    Steps(1);
    EXPECT_NEAR(body.velocity().z, 8, 1e-4f);
    // The new velocity already moves the body in the first step: 8 * 0.02 = 0.16 m.
    EXPECT_NEAR(body.position().z, 8 * kStep, 1e-4f);
}

TEST_F(PhysicsBodies, PhysicsMovePlacesTheBodyAtTheNextStepAndKeepsItsVelocity) {
    physics.SetGravity(Vec3(0));
    RigidBody& body = Ball("rider", Vec3(0));
    body.SetVelocity(Vec3(0, 0, 5));
    Steps(1);
    // The z given here is the current 0.1, and the step adds its own 0.1 of travel on top, which
    // gives the 0.2 checked below.
    body.MovePosition(Vec3(3, 0, body.position().z));
    body.MoveRotation(rotation::Euler(0, 90, 0));
    EXPECT_NEAR(body.position().x, 0, 1e-6f);  // not before the step
    Steps(1);
    EXPECT_NEAR(body.position().x, 3, 1e-5f);
    EXPECT_NEAR(body.position().z, 2 * 5 * kStep, 1e-5f);
    // The 3 m jump must not be turned into velocity; over one step it would be 150 m/s.
    EXPECT_NEAR(body.velocity().z, 5, 1e-5f);
    EXPECT_NEAR(rotation::Angle(body.rotation(), rotation::Euler(0, 90, 0)), 0, 0.01f);
}

TEST_F(PhysicsBodies, WritingTheTransformOfADynamicBodyTeleportsIt) {
    physics.SetGravity(Vec3(0));
    RigidBody& body = Ball("ball", Vec3(0));
    body.SetVelocity(Vec3(1, 0, 0));
    Steps(5);
    // Five steps have brought x to 0.1; this puts it back to 0, so one more step gives 0.02.
    body.transform().SetPosition(Vec3(0, 10, 0));
    Steps(1);
    EXPECT_NEAR(body.position().y, 10, 1e-5f);
    EXPECT_NEAR(body.position().x, kStep, 1e-5f);
    // A teleport changes the pose and leaves the velocity alone.
    EXPECT_NEAR(body.velocity().x, 1, 1e-5f);
    Steps(5);
    EXPECT_NEAR(body.transform().position().y, 10, 1e-5f);  // stays where it was put
}

// One row of the force tests: a push, how it is applied and the velocity it must lead to.
struct ForceCase {
    const char* name;
    ForceMode mode;
    Vec3 push;  // given twice between two steps
    // When true, the push is given in the body's own axes rather than the world's.
    bool relative;
    Vec3 expectedVelocity;
};

class PhysicsForces : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(PhysicsForces, AddUpBetweenStepsAndChangeVelocityByTheirRule) {
    const ForceCase& c = GetParam();
    physics.SetGravity(Vec3(0));
    RigidBody& body = Box("box", Vec3(0));
    body.SetMass(4);
    body.transform().SetRotation(rotation::Euler(0, 90, 0));  // its +z is the world's +x
    // Lets the body take up the turned pose before the pushes, which matters for the relative one.
    Steps(1);
    for (int i = 0; i < 2; ++i) {
        if (c.relative)
            body.AddRelativeForce(c.push, c.mode);
        else
            body.AddForce(c.push, c.mode);
    }
    Steps(1);
    // Force and Impulse divide by the mass, Force and Acceleration multiply by the step. Given
    // twice, 100 N makes 2 * 100 / 4 * 0.02 = 1 m/s, an impulse of 6 makes 2 * 6 / 4 = 3, and an
    // acceleration of 50 makes 2 * 50 * 0.02 = 2.
    EXPECT_NEAR(body.velocity().x, c.expectedVelocity.x, 1e-4f);
    EXPECT_NEAR(body.velocity().y, c.expectedVelocity.y, 1e-4f);
    EXPECT_NEAR(body.velocity().z, c.expectedVelocity.z, 1e-4f);
    Steps(1);  // nothing is left over for the next step
    EXPECT_NEAR(glm::length(body.velocity() - c.expectedVelocity), 0, 1e-4f);
}

// mass 4 kg, dt 0.02 s, each push given twice
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsForces,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, Vec3(0, 100, 0), false, Vec3(0, 2 * 100 / 4.0f * kStep, 0)},
                      ForceCase{"Impulse", ForceMode::Impulse, Vec3(0, 0, 6), false, Vec3(0, 0, 3)},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, Vec3(1, 0, 0), false, Vec3(2, 0, 0)},
                      ForceCase{"Acceleration", ForceMode::Acceleration, Vec3(0, 50, 0), false, Vec3(0, 2 * 50 * kStep, 0)},
                      ForceCase{"RelativeImpulse", ForceMode::Impulse, Vec3(0, 0, 6), true, Vec3(3, 0, 0)}),
    [](const ::testing::TestParamInfo<ForceCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsBodies, ForcesOnAKinematicBodyAreDropped) {
    physics.SetGravity(Vec3(0));
    RigidBody& body = Box("box", Vec3(0));
    body.SetKinematic(true);
    Steps(1);
    // These must be dropped, not stored: anything kept would show up once the body turns dynamic.
    body.AddForce(Vec3(0, 0, 100), ForceMode::Impulse);
    body.AddForce(Vec3(0, 0, 100), ForceMode::Force);
    body.AddTorque(Vec3(0, 100, 0), ForceMode::Impulse);
    body.SetVelocity(Vec3(5, 0, 0));
    Steps(1);
    body.SetKinematic(false);
    // Two steps, so a push that surfaced late would also be seen in the position.
    Steps(2);
    EXPECT_EQ(body.velocity(), Vec3(0));
    EXPECT_EQ(body.angularVelocity(), Vec3(0));
    EXPECT_EQ(body.position(), Vec3(0));
}

TEST_F(PhysicsBodies, GravityIsSwitchedPerBody) {
    RigidBody& floating = Ball("floating", Vec3(0, 10, 0));
    RigidBody& falling = Ball("falling", Vec3(5, 10, 0));
    floating.SetUseGravity(false);
    Steps(10);
    // Exact, since a body without gravity or velocity must not move at all.
    EXPECT_EQ(floating.position().y, 10);
    EXPECT_NEAR(falling.velocity().y, -9.81f * 10 * kStep, 1e-3f);
    floating.SetUseGravity(true);
    Steps(10);
    // Matches the other ball's first ten steps, so no fall is made up for the time gravity was
    // off.
    EXPECT_NEAR(floating.velocity().y, -9.81f * 10 * kStep, 1e-3f);
    physics.SetGravity(Vec3(0, -1, 0));  // a changed world gravity reaches bodies that use it
    Steps(1);
    // Ten steps at 9.81 give -1.962 and one at 1 adds -0.02, so the new gravity applies from the
    // next step and not to the past.
    EXPECT_NEAR(floating.velocity().y, -9.81f * 10 * kStep - kStep, 1e-3f);
}

TEST_F(PhysicsBodies, LinearDragDividesVelocityEachStep) {
    physics.SetGravity(Vec3(0));
    RigidBody& body = Ball("ball", Vec3(0));
    body.drag = 2;
    body.SetVelocity(Vec3(10, 0, 0));
    for (int n = 1; n <= 20; ++n) {
        Steps(1);
        // Each step divides by 1 + 2 * 0.02 = 1.04: 10 becomes 9.615, then 9.246. Division can't
        // reverse the velocity however large the drag is.
        EXPECT_NEAR(body.velocity().x, 10 / std::pow(1 + 2 * kStep, static_cast<float>(n)), 1e-4f) << "step " << n;
    }
}

TEST_F(PhysicsBodies, MaxAngularVelocityZeroNeverSpinsTheBody) {
    // A ball rolling down a slope would turn; this one only slides (the
    // slope is steeper than its friction can hold: tan 40° > 0.6).
    SceneObject& slope = Object("slope");
    // A positive turn about x tips forward down, so -40 raises it and the ball slides toward -z.
    slope.transform().SetRotation(rotation::Euler(-40, 0, 0));
    slope.AddComponent<BoxCollider>(Vec3(20, 1, 40), Vec3(0, -0.5f, 0));
    RigidBody& ball = Ball("ball", Vec3(0, 1, 0));
    ball.maxAngularVelocity = 0;
    // With a limit of zero this push must have no effect either, besides the friction of the
    // slide.
    ball.AddTorque(Vec3(5, 5, 5), ForceMode::Impulse);
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        ASSERT_EQ(ball.angularVelocity(), Vec3(0));
        ASSERT_NEAR(rotation::Angle(ball.rotation(), rotation::Identity()), 0, 1e-3f);
    }
    // Shows that the ball really slid, so the checks in the loop were made on a moving body.
    EXPECT_GT(glm::length(ball.velocity()), 0.5f);
}

TEST_F(PhysicsBodies, AngularVelocityIsCappedAtTheMaximum) {
    physics.SetGravity(Vec3(0));
    RigidBody& body = Box("spinner", Vec3(0));
    body.maxAngularVelocity = 3;
    // With no drag, the limit is the one thing that can slow the spin.
    body.angularDrag = 0;
    body.SetAngularVelocity(Vec3(0, 20, 0));
    Steps(1);
    // The spin is scaled down to the limit of 3, not stopped or left at 20.
    EXPECT_NEAR(glm::length(body.angularVelocity()), 3, 1e-4f);
}

TEST_F(PhysicsBodies, RotationFreezeKeepsTheBodyUpright) {
    Ground();
    RigidBody& body = Box("crate", Vec3(0, 0.6f, 0), Vec3(0.4f, 1.2f, 0.4f));
    // Tipping about x and z is locked; turning about y stays free.
    body.FreezeRotation(true, false, true);
    body.AddForce(Vec3(0, 0, 5), ForceMode::Impulse);  // friction at its foot would tip it over
    Steps(60);
    EXPECT_GT(body.transform().up().y, 0.9999f);
    // The frozen axes must not stop the crate from sliding.
    EXPECT_GT(body.position().z, 0.5f);
}

// Bodies write their world pose into transforms that have parents; a parent
// that is itself a body written in the same step is seen where it is now by
// the children written after it.
TEST_F(PhysicsBodies, PosesWrittenThroughParentsAreTheBodiesPoses) {
    SceneObject& root = Object("pane", Vec3(3, 4, 5));
    root.transform().SetEulerAngles(Vec3(0, 30, 10));
    // Uneven scale under a rotated parent makes the conversion from world to local pose sensitive
    // to the order of its steps.
    root.transform().SetLocalScale(Vec3(2, 1, 0.5f));
    SceneObject& group = Object("splinters", Vec3(3, 4.5f, 5), &root.transform());
    std::vector<RigidBody*> splinters;
    for (int i = 0; i < 4; ++i) {
        SceneObject& s = Object("splinter", Vec3(3 + 0.3f * static_cast<float>(i), 4.5f, 5), &group.transform());
        RigidBody& b = s.AddComponent<RigidBody>();
        // The spin differs between splinters, so a pose written to the wrong one would show.
        b.AddTorque(Vec3(5, -3, 2 * static_cast<float>(i)), ForceMode::Impulse);
        splinters.push_back(&b);
        if (i == 1) {  // the group is a body too, written between the splinters
            group.AddComponent<SphereCollider>(0.2f);
            group.AddComponent<RigidBody>().SetVelocity(Vec3(1, 2, 0));
        }
    }
    for (int step = 0; step < 30; ++step) {
        Steps(1);
        // Splinters 0 and 1 got their bodies before the group did; the loop checks the two that
        // are written after it.
        for (std::size_t i = 2; i < splinters.size(); ++i) {
            const Transform& t = splinters[i]->transform();
            EXPECT_LT(glm::length(t.position() - splinters[i]->position()), 1e-4f) << "step " << step;
            // The absolute value accepts q and -q as the same rotation. The limit allows a
            // difference of about 0.16 degrees.
            EXPECT_GT(std::abs(glm::dot(t.rotation(), splinters[i]->rotation())), 1 - 1e-6f) << "step " << step;
        }
    }
}

// A body without colliders is stepped outside Bullet's world; a body whose
// only collider is a trigger with nothing to meet stays inside it and is
// moved by Bullet alone. Started alike, the two must move alike to the last
// bit: falling, tumbling, dragged, and falling asleep when slow enough.
struct AloneCase {
    const char* name;
    bool gravity;
    Vec3 velocity, spin, torque;
    float drag, angularDrag;
};

class PhysicsBodiesAlone : public PhysicsTest, public ::testing::WithParamInterface<AloneCase> {};

TEST_P(PhysicsBodiesAlone, MovesBitForBitAsInsideBullet) {
    const AloneCase& c = GetParam();
    auto make = [&](const char* name, bool trigger) -> RigidBody& {
        SceneObject& o = Object(name, Vec3(1, 5, 2));
        o.transform().SetEulerAngles(Vec3(10, 40, -20));
        if (trigger) o.AddComponent<SphereCollider>(0.3f).isTrigger = true;
        RigidBody& b = o.AddComponent<RigidBody>();
        b.SetCenterOfMass(Vec3(0.2f, 0.1f, 0));
        b.SetUseGravity(c.gravity);
        b.drag = c.drag;
        b.angularDrag = c.angularDrag;
        b.SetVelocity(c.velocity);
        b.SetAngularVelocity(c.spin);
        b.AddTorque(c.torque);
        return b;
    };
    RigidBody& outside = make("no collider", false);
    RigidBody& inside = make("trigger only", true);
    bool slept = false;
    for (int step = 1; step <= 200; ++step) {
        Steps(1);
        ASSERT_EQ(outside.position(), inside.position()) << "step " << step;
        ASSERT_EQ(outside.rotation(), inside.rotation()) << "step " << step;
        ASSERT_EQ(outside.velocity(), inside.velocity()) << "step " << step;
        ASSERT_EQ(outside.angularVelocity(), inside.angularVelocity()) << "step " << step;
        ASSERT_EQ(outside.transform().position(), inside.transform().position()) << "step " << step;
        ASSERT_EQ(outside.IsSleeping(), inside.IsSleeping()) << "step " << step;
        slept = slept || outside.IsSleeping();
    }
    EXPECT_EQ(slept, !c.gravity) << "a slow body without gravity falls asleep, a falling one never";
    if (c.gravity) {
        EXPECT_LT(outside.position().y, 5 - 0.5f * 9.81f * 3.5f) << "it fell";
    }
    EXPECT_NE(outside.rotation(), Quat(glm::radians(Vec3(10, 40, -20)))) << "it turned";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsBodiesAlone,
    ::testing::Values(AloneCase{"TumblingSplinter", true, Vec3(1, 2, 0), Vec3(0), Vec3(30, -20, 45), 0, 0.05f},
                      AloneCase{"SpinningAndDragged", true, Vec3(0, 0, 3), Vec3(5, 1, -2), Vec3(0), 0.5f, 2},
                      AloneCase{"SlowWithoutGravity", false, Vec3(0.01f, 0, 0), Vec3(0.02f, 0, 0.01f), Vec3(0), 0, 0.05f}),
    [](const ::testing::TestParamInfo<AloneCase>& info) { return std::string(info.param.name); });

// The three ways a body gets or loses its only collider: the component
// itself, its enabled switch, or a child object carrying it made active or not.
enum class ShapeWay { Component, Enabled, ChildActive };

struct ShapeChangeCase {
    const char* name;
    ShapeWay way;
};

class PhysicsBodiesAloneShapes : public PhysicsTest, public ::testing::WithParamInterface<ShapeChangeCase> {
protected:
    // A body at `position` with a unit box collider that is there (`on`) or not yet.
    RigidBody& Body(const char* name, Vec3 position, bool on) {
        SceneObject& o = Object(name, position);
        switch (GetParam().way) {
            case ShapeWay::Component:
                if (on) shape = &o.AddComponent<BoxCollider>(Vec3(1));
                break;
            case ShapeWay::Enabled:
                shape = &o.AddComponent<BoxCollider>(Vec3(1));
                shape->SetEnabled(on);
                break;
            case ShapeWay::ChildActive:
                child = &Object("shape", position, &o.transform());
                child->AddComponent<BoxCollider>(Vec3(1));
                child->SetActive(on);
                break;
        }
        return o.AddComponent<RigidBody>();
    }
    void Switch(SceneObject& body, bool on) {
        switch (GetParam().way) {
            case ShapeWay::Component:
                if (on)
                    shape = &body.AddComponent<BoxCollider>(Vec3(1));
                else
                    world.Destroy(*shape);
                break;
            case ShapeWay::Enabled: shape->SetEnabled(on); break;
            case ShapeWay::ChildActive: child->SetActive(on); break;
        }
    }
    Collider* shape = nullptr;
    SceneObject* child = nullptr;
};

// A body stepped outside Bullet's world that gains a collider in mid-air goes
// into the world: it lands on the ground, hears the landing at the same step
// as a twin that had its collider all along, and comes to rest where the twin does.
TEST_P(PhysicsBodiesAloneShapes, BodyThatGainsAColliderLandsLikeOneThatHadItAllAlong) {
    Ground();
    std::vector<std::string> log;
    RigidBody& twin = Box("twin", Vec3(-3, 4, 0));
    twin.object().AddComponent<Recorder>(log, "twin");
    RigidBody& late = Body("late", Vec3(3, 4, 0), false);
    late.object().AddComponent<Recorder>(log, "late");
    Steps(10);
    ASSERT_EQ(late.position().y, twin.position().y) << "both fall freely so far";
    ASSERT_EQ(late.velocity(), twin.velocity());
    Switch(late.object(), true);

    int twinLanded = 0, lateLanded = 0;
    for (int step = 1; step <= 150; ++step) {
        log.clear();
        Steps(1);
        for (const std::string& line : log) {
            if (line == "twin hit ground" && twinLanded == 0) twinLanded = step;
            if (line == "late hit ground" && lateLanded == 0) lateLanded = step;
        }
    }
    EXPECT_GT(twinLanded, 0);
    EXPECT_EQ(lateLanded, twinLanded) << "it lands at the same step";
    EXPECT_NEAR(late.position().y, 0.5f, 0.03f) << "it rests on the ground";
    EXPECT_NEAR(late.position().y, twin.position().y, 1e-3f);
    EXPECT_NEAR(late.position().x, 3, 1e-3f);
    EXPECT_LT(glm::length(late.velocity()), 0.05f);
}

// A body that loses its only collider in mid-air leaves Bullet's world and
// goes on falling without a jolt: each step its velocity grows by g·dt and its
// position moves by the new velocity, through the ground that holds its twin.
TEST_P(PhysicsBodiesAloneShapes, BodyThatLosesItsColliderKeepsFallingSmoothly) {
    Ground();
    RigidBody& kept = Box("kept", Vec3(-3, 3, 0));
    RigidBody& shed = Body("shed", Vec3(3, 3, 0), true);
    Steps(10);
    ASSERT_EQ(shed.velocity(), kept.velocity()) << "both fall freely so far";
    Switch(shed.object(), false);

    Vec3 velocity = shed.velocity();
    Vec3 position = shed.position();
    for (int step = 1; step <= 100; ++step) {
        Steps(1);
        const Vec3 v = shed.velocity();
        ASSERT_NEAR(v.y, velocity.y - 9.81f * kStep, 1e-4f) << "step " << step;
        ASSERT_EQ(v.x, 0.0f) << "step " << step;
        ASSERT_EQ(v.z, 0.0f) << "step " << step;
        ASSERT_NEAR(shed.position().y, position.y + v.y * kStep, 1e-4f) << "step " << step;
        ASSERT_EQ(shed.transform().position(), shed.position()) << "step " << step;
        velocity = v;
        position = shed.position();
    }
    EXPECT_LT(shed.position().y, -15) << "it fell through the ground";
    EXPECT_NEAR(kept.position().y, 0.5f, 0.03f) << "the ground holds a body with a collider";
}

INSTANTIATE_TEST_SUITE_P(Ways, PhysicsBodiesAloneShapes,
                         ::testing::Values(ShapeChangeCase{"Component", ShapeWay::Component},
                                           ShapeChangeCase{"Enabled", ShapeWay::Enabled},
                                           ShapeChangeCase{"ChildActive", ShapeWay::ChildActive}),
                         [](const ::testing::TestParamInfo<ShapeChangeCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace physics_test
