// Secondary motion: spring bones swing behind the pose and settle, bone
// stimulation breathes over it and keeps off bones an animator no longer drives.
#include <gtest/gtest.h>

#include "anim_test_support.h"
#include "engine/physics/physics.h"

using engine::Vec3;
using engine::anim::BoneStimulation;
using engine::anim::SpringBone;

namespace {

// Body (static) > Anchor > Link0 > Link1 > Link2: a 0.6 m chain pointing +x.
struct Chain {
    explicit Chain(engine::World& w)
        : body(w.CreateObject("Body")),
          anchor(w.CreateObject("Anchor", &body.transform()).transform()),
          spring(anchor.object().AddComponent<SpringBone>()) {
        engine::Transform* parent = &anchor;
        for (int i = 0; i < 3; ++i) {
            engine::Transform& link = w.CreateObject("Link", parent).transform();
            link.SetLocalPosition(i == 0 ? Vec3(0, 0, 0) : Vec3(0.2f, 0, 0));
            spring.bones.emplace_back(link);
            parent = &link;
        }
        spring.endOffset = {0.2f, 0, 0};
    }
    // The chain's end, where the simulation has it.
    Vec3 Tip() const { return spring.Point(spring.PointCount() - 1); }
    // Where the animated pose puts the end.
    Vec3 PoseTip() const { return anchor.TransformPoint({0.6f, 0, 0}); }

    engine::SceneObject& body;
    engine::Transform& anchor;
    SpringBone& spring;
};

// Largest distance of the tip from its animated place over `seconds` after
// the anchor jumps `jump` sideways.
float SwingAfterJump(float damping, float stiffness, float seconds, float skip = 0) {
    engine::World w(test::TestOptions());
    Chain c(w);
    c.spring.gravity = {0, 0, 0};
    c.spring.damping = damping;
    c.spring.stiffness = stiffness;
    c.spring.elasticity = 0.05f;
    w.RunFor(0.2f);
    c.anchor.SetLocalPosition({0, 0, 0.3f});
    float most = 0;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        w.Frame();
        if (static_cast<float>(i) / 60 >= skip) most = std::max(most, engine::Distance(c.Tip(), c.PoseTip()));
    }
    return most;
}

}  // namespace

TEST(SpringBone, AFreeChainFallsAndSettlesHangingDown) {
    engine::World w(test::TestOptions());
    Chain c(w);
    c.spring.stiffness = 0;
    c.spring.elasticity = 0;
    c.spring.damping = 0.05f;
    w.RunFor(8);
    Vec3 tip = c.Tip(), root = c.anchor.position();
    EXPECT_NEAR(tip.y, root.y - 0.6f, 0.02f);  // straight below its root
    EXPECT_NEAR(tip.x, root.x, 0.03f);
    w.Frame();
    EXPECT_LT(engine::Distance(c.Tip(), tip), 1e-3f);  // at rest
    // The bones are turned to match: the last link's end points down.
    EXPECT_NEAR(c.spring.bones[2]->TransformPoint({0.2f, 0, 0}).y, tip.y, 0.02f);
    // Every link keeps its length.
    for (std::size_t k = 1; k < c.spring.PointCount(); ++k)
        EXPECT_NEAR(engine::Distance(c.spring.Point(k), c.spring.Point(k - 1)), 0.2f, 1e-3f);
}

TEST(SpringBone, ElasticityHoldsThePoseAgainstGravityWithASmallSag) {
    engine::World w(test::TestOptions());
    Chain c(w);
    c.spring.stiffness = 0;
    c.spring.elasticity = 0.3f;
    c.spring.damping = 0.2f;
    w.RunFor(4);
    float sag = c.PoseTip().y - c.Tip().y;
    EXPECT_GT(sag, 0.001f);
    EXPECT_LT(sag, 0.05f);
}

TEST(SpringBone, FollowsAMovingParentLaggingBehindThenCatchesUp) {
    engine::World w(test::TestOptions());
    Chain c(w);
    c.spring.gravity = {0, 0, 0};
    c.spring.elasticity = 0.1f;
    c.spring.stiffness = 0.5f;
    c.spring.damping = 0.2f;
    w.Frame();
    float lag = 0;
    for (int i = 1; i <= 60; ++i) {  // the anchor moves along +z at 2 m/s for a second
        c.anchor.SetLocalPosition({0, 0, 2.0f * static_cast<float>(i) / 60});
        w.Frame();
        lag = std::max(lag, c.PoseTip().z - c.Tip().z);
    }
    EXPECT_GT(lag, 0.02f);  // the end trails behind
    w.RunFor(3);
    EXPECT_LT(engine::Distance(c.Tip(), c.PoseTip()), 0.005f);  // and comes back to the pose
}

TEST(SpringBone, DampingShortensTheSwingAndStiffnessNarrowsIt) {
    // After the first half second, an undamped chain still swings; a damped one has calmed down.
    EXPECT_GT(SwingAfterJump(0.0f, 0.0f, 2, 1.0f), 3 * SwingAfterJump(0.3f, 0.0f, 2, 1.0f));
    // A stiffer chain strays less from its pose.
    float loose = SwingAfterJump(0.1f, 0.2f, 1), stiff = SwingAfterJump(0.1f, 0.9f, 1);
    EXPECT_LT(stiff, 0.5f * loose);
}

TEST(SpringBone, BlendWeightZeroAndSwitchingOffLeaveTheAnimatedPose) {
    engine::World w(test::TestOptions());
    Chain c(w);
    c.spring.stiffness = 0;
    c.spring.elasticity = 0;
    c.spring.damping = 0.1f;
    c.spring.blendWeight = 0;
    w.RunFor(1);
    EXPECT_NEAR(c.spring.bones[2]->TransformPoint({0.2f, 0, 0}).y, 0, 1e-4f);  // not drooping
    c.spring.blendWeight = 1;
    w.RunFor(1);
    EXPECT_LT(c.spring.bones[2]->TransformPoint({0.2f, 0, 0}).y, -0.1f);
    c.spring.SetEnabled(false);
    for (const auto& b : c.spring.bones) EXPECT_LT(test::Degrees(*b), 0.01f);
}

TEST(SpringBone, KeepsItsRadiusOutsideAColliderSphere) {
    engine::World w(test::TestOptions());
    Chain c(w);
    engine::SceneObject& ball = w.CreateObject("Ball", &c.body.transform());
    ball.transform().SetLocalPosition({0.3f, -0.35f, 0});
    c.spring.colliders.push_back({ball.transform(), 0.15f});
    c.spring.radius = 0.05f;
    c.spring.stiffness = 0;
    c.spring.elasticity = 0;
    c.spring.damping = 0.1f;
    w.RunFor(5);
    for (std::size_t k = 1; k < c.spring.PointCount(); ++k)
        EXPECT_GE(engine::Distance(c.spring.Point(k), ball.transform().position()), 0.2f - 0.02f);
}

namespace {

struct Breather {
    explicit Breather(engine::World& w) : rig(w), stimulation(rig.rider.AddComponent<BoneStimulation>()) {
        stimulation.bones.push_back({rig.hips, {4, 0, 0}, 0, 0});
        stimulation.bones.push_back({rig.head, {0, 0, 0}, 1.5f, 0});
    }
    test::AnimRig rig;
    BoneStimulation& stimulation;
};

}  // namespace

TEST(BoneStimulation, BreathesAndJittersOverThePoseWithoutBuildingUp) {
    engine::World w(test::TestOptions());
    Breather b(w);
    b.stimulation.breathsPerMinute = 30;  // one breath every 2 s
    float most = 0, headMost = 0;
    for (int i = 0; i < 240; ++i) {
        w.Frame();
        most = std::max(most, test::Degrees(b.rig.hips));
        headMost = std::max(headMost, test::Degrees(b.rig.head));
    }
    EXPECT_NEAR(most, 4, 0.2f);
    EXPECT_GT(headMost, 0.2f);
    EXPECT_LT(headMost, 1.5f * 1.8f);
    // Two whole breaths later the swing is where it started: nothing piled up.
    EXPECT_LT(test::Degrees(b.rig.hips), 0.3f);
    b.stimulation.SetEnabled(false);
    EXPECT_LT(test::Degrees(b.rig.hips), 1e-3f);
    EXPECT_LT(test::Degrees(b.rig.head), 1e-3f);
}

TEST(BoneStimulation, NoAmountNoMotionAndNothingWhileTheAnimatorIsOff) {
    engine::World w(test::TestOptions());
    Breather b(w);
    b.stimulation.overallAmount = 0;
    w.RunFor(1);
    EXPECT_LT(test::Degrees(b.rig.hips), 1e-4f);
    b.stimulation.overallAmount = 1;
    w.RunFor(0.5f);
    ASSERT_GT(test::Degrees(b.rig.hips), 0.5f);
    // A ragdoll switches the animator off: the bones are physics' now.
    b.rig.animator.SetEnabled(false);
    engine::Quat held = b.rig.hips.localRotation();
    w.RunFor(1);
    EXPECT_EQ(b.rig.hips.localRotation(), held);
    b.stimulation.SetEnabled(false);
    EXPECT_EQ(b.rig.hips.localRotation(), held);
}

TEST(BoneStimulation, MovementMusclesLeanAgainstTheBodysAcceleration) {
    engine::World w(test::TestOptions());
    Breather b(w);
    b.stimulation.bones = {{b.rig.hips, {0, 0, 0}, 0, 2}};
    w.RunFor(0.2f);
    float speed = 0;
    for (int i = 0; i < 30; ++i) {  // speeding up along +z at 6 m/s²
        speed += 6.0f / 60;
        b.rig.rider.transform().Translate({0, 0, speed / 60});
        w.Frame();
    }
    Vec3 up = b.rig.hips.TransformDirection(engine::vec3::up);
    EXPECT_LT(up.z, -0.05f);  // pushed back
    b.stimulation.movementMusclesAmount = 0;
    w.Frame();
    EXPECT_LT(test::Degrees(b.rig.hips), 1e-3f);
}

namespace {

// Notes the hips' local rotation at every physics step.
class StepWatcher : public engine::Behaviour {
public:
    engine::Transform* bone = nullptr;
    std::vector<engine::Quat> seen;
    void PhysicsStep() override { seen.push_back(bone->localRotation()); }
};

}  // namespace

TEST(BoneStimulation, ItsOffsetsAreOffTheBonesWheneverPhysicsSteps) {
    // The hips carry a kinematic body, as a rider's bones do: the breathing
    // shows in every picture, but each physics step (and so every contact and
    // a ragdoll that takes over) sees the bone where the animation put it.
    engine::World w(test::TestOptions());
    Breather b(w);
    auto& body = b.rig.hips.object().AddComponent<engine::RigidBody>();
    body.isKinematic = true;
    b.rig.hips.object().AddComponent<engine::SphereCollider>(0.1f);
    auto& watcher = w.CreateObject("Watcher").AddComponent<StepWatcher>();
    watcher.bone = &b.rig.hips;
    float shown = 0;
    for (int i = 0; i < 120; ++i) {
        w.Frame();
        shown = std::max(shown, test::Degrees(b.rig.hips));
    }
    EXPECT_GT(shown, 2.0f);
    ASSERT_GT(watcher.seen.size(), 50u);
    for (const engine::Quat& q : watcher.seen) EXPECT_EQ(q, engine::rotation::Identity());
}
