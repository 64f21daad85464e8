// Trigger entry and exit, collision reports (kinematic pairs included), the
// layer table, and changes made from inside the callbacks.
#include "physics_fixture.h"

namespace physics_test {
namespace {

using ::testing::ElementsAre;

// Builds small scenes from the fixture's helpers, steps them a fixed time and compares what the
// callbacks wrote with an exact list. Each Recorder in a test appends to one shared log, so the
// checks cover the order between objects as well as the number of calls. A pair shows up once for
// each object of it that has a Recorder. Later tests disable, destroy or re-layer objects between
// steps or inside a callback, then step again to see the effect. The layer-table cases need no log
// and judge by the height of a falling box.
class PhysicsContacts : public PhysicsTest {
protected:
    std::vector<std::string> log;
};

// At least one of the two flags is true in each case; with both false the ball would collide with
// the gate instead of passing through.
struct PassCase {
    const char* name;
    bool gateIsTrigger;
    bool ballIsTrigger;
};

class PhysicsTriggerPass : public PhysicsContacts, public ::testing::WithParamInterface<PassCase> {};

// The gate spans z -1 to 1 and the ball has radius 0.25, so they overlap from z = -1.25 to 1.25.
// In 80 steps (1.6 s at 5 m/s) the ball goes from z = -3 to about 5, well past the far side, so
// both the entry and the exit fall within the run.
TEST_P(PhysicsTriggerPass, EntersAndLeavesExactlyOnceWithoutSlowingTheBody) {
    // Without gravity the speed can only change through a collision response, which is what the
    // velocity check below rules out.
    physics.SetGravity(Vec3(0));
    SceneObject& gate = Ground(1, Vec3(2, 2, 2));
    gate.name = "gate";
    gate.GetComponent<BoxCollider>()->isTrigger = GetParam().gateIsTrigger;
    gate.AddComponent<Recorder>(log, "gate");
    RigidBody& ball = Ball("ball", Vec3(0, 1, -3), 0.25f);
    ball.GetComponent<SphereCollider>()->isTrigger = GetParam().ballIsTrigger;
    ball.object().AddComponent<Recorder>(log, "ball");
    ball.SetVelocity(Vec3(0, 0, 5));
    Steps(80);
    EXPECT_THAT(log, ElementsAre("gate entered ball", "ball entered gate", "gate left ball", "ball left gate"));
    EXPECT_NEAR(ball.velocity().z, 5, 1e-5f);
    EXPECT_GT(ball.position().z, 4);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsTriggerPass,
                         ::testing::Values(PassCase{"StaticTrigger", true, false},
                                           PassCase{"TriggerOnTheBody", false, true},
                                           PassCase{"BothTriggers", true, true}),
                         [](const ::testing::TestParamInfo<PassCase>& i) { return std::string(i.param.name); });

// The names are created as c, a, b so that an order sorted by name would fail. The three balls
// overlap each other as well, but they carry no Recorder, so only the zone writes lines.
TEST_F(PhysicsContacts, SimultaneousEntriesComeInCreationOrder) {
    physics.SetGravity(Vec3(0));
    SceneObject& zone = Ground(1, Vec3(4, 2, 4));
    zone.name = "zone";
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    zone.AddComponent<Recorder>(log, "zone");
    for (const char* name : {"c", "a", "b"}) Ball(name, Vec3(0, 1, 0), 0.2f);
    // One step is enough, since the balls are created already inside the zone.
    Steps(1);
    EXPECT_THAT(log, ElementsAre("zone entered c", "zone entered a", "zone entered b"));
}

// The trigger sits on a child without a body of its own, and the report reaches both that child
// and the parent that holds the RigidBody. The coin is an ordinary static collider with no
// Recorder, so it adds no lines.
TEST_F(PhysicsContacts, TriggerOnABodyTellsTheBodysObjectToo) {
    physics.SetGravity(Vec3(0));
    SceneObject& coin = Ground(1, Vec3(1, 1, 1));
    coin.name = "coin";
    SceneObject& rider = Object("rider", Vec3(0, 1, -3));
    rider.AddComponent<Recorder>(log, "rider");
    RigidBody& body = rider.AddComponent<RigidBody>();
    SceneObject& sensor = Object("sensor", Vec3(0, 1, -3), &rider.transform());
    sensor.AddComponent<SphereCollider>(0.3f).isTrigger = true;
    sensor.AddComponent<Recorder>(log, "sensor");
    body.SetVelocity(Vec3(0, 0, 5));
    // 30 steps at 5 m/s cover 3 m, from z = -3 to the middle of the coin. The sensor is still
    // inside it, so no exit is expected.
    Steps(30);
    EXPECT_THAT(log, ElementsAre("sensor entered coin", "rider entered coin"));
    EXPECT_EQ(sensor.GetComponent<SphereCollider>()->attachedRigidBody(), &body);
}

enum class Other { Kinematic, Static };
struct KinematicCase {
    const char* name;
    Other obstacle;
};

class PhysicsKinematicContacts : public PhysicsContacts, public ::testing::WithParamInterface<KinematicCase> {};

// Neither side can be moved by the solver here, yet the pair must still be reported.
TEST_P(PhysicsKinematicContacts, AreReportedWithoutAnyResponse) {
    SceneObject& obstacle = Object("obstacle", Vec3(0, 0, 0));
    obstacle.AddComponent<BoxCollider>(Vec3(1));
    obstacle.AddComponent<Recorder>(log, "obstacle");
    // Without a RigidBody the collider counts as static, which is the other case.
    if (GetParam().obstacle == Other::Kinematic) obstacle.AddComponent<RigidBody>().SetKinematic(true);
    RigidBody& bone = Box("bone", Vec3(0, 0.6f, 0), Vec3(0.4f));  // 10 cm into it
    bone.SetKinematic(true);
    bone.object().AddComponent<Recorder>(log, "bone");
    Steps(3);
    // Three steps of lasting overlap give one line per side: a contact is reported when it begins,
    // not at each step.
    EXPECT_THAT(log, ElementsAre("obstacle hit bone", "bone hit obstacle"));
    // The 10 cm overlap must remain: no position is corrected and the reported impulse is zero.
    EXPECT_EQ(bone.position(), Vec3(0, 0.6f, 0));
    EXPECT_EQ(obstacle.transform().position(), Vec3(0));
    EXPECT_EQ(bone.object().GetComponent<Recorder>()->impulse, Vec3(0));
    // Apart and back again: a new contact.
    bone.transform().SetPosition(Vec3(0, 3, 0));
    // The world has to step while the two are apart, or the contact would never end and the return
    // would not count as new. The return adds two lines to the first two, hence four.
    Steps(2);
    bone.transform().SetPosition(Vec3(0, 0.6f, 0));
    Steps(2);
    EXPECT_EQ(log.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsKinematicContacts,
                         ::testing::Values(KinematicCase{"KinematicKinematic", Other::Kinematic},
                                           KinematicCase{"KinematicStatic", Other::Static}),
                         [](const ::testing::TestParamInfo<KinematicCase>& i) { return std::string(i.param.name); });

// The underside of the box starts 1 m above the ground, so it lands at about sqrt(2 * 9.81 * 1) =
// 4.4 m/s after some 23 of the 60 steps. It must not bounce into a second report.
TEST_F(PhysicsContacts, LandingReportsImpulseNormalAndApproachSpeedOnBothSides) {
    SceneObject& ground = Ground();
    auto& groundSide = ground.AddComponent<Recorder>(log, "ground");
    RigidBody& box = Box("box", Vec3(0, 1.5f, 0));
    auto& boxSide = box.object().AddComponent<Recorder>(log, "box");
    Steps(60);
    ASSERT_THAT(log, ElementsAre("ground hit box", "box hit ground"));
    EXPECT_GT(boxSide.impulse.y, 1.0f);  // 1 kg landing at about 4 m/s
    // The normal points towards the object that receives the report: up for the box, down for the
    // ground.
    EXPECT_NEAR(boxSide.normal.y, 1, 1e-3f);
    EXPECT_LT(boxSide.relativeVelocity.y, -3.5f);
    // The ground has no RigidBody, so the box is told of no other body, while the ground gets the
    // box's.
    EXPECT_EQ(boxSide.otherBody, nullptr);
    EXPECT_EQ(groundSide.impulse, -boxSide.impulse);
    EXPECT_NEAR(groundSide.normal.y, -1, 1e-3f);
    EXPECT_EQ(groundSide.otherBody, &box);
}

// ignoreA and ignoreB name the one pair of layers switched off before the first step.
struct LayerCase {
    const char* name;
    int boxLayer, groundLayer;
    int ignoreA, ignoreB;  // -1: nothing ignored
    bool fallsThrough;
};

class PhysicsLayerTable : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(PhysicsLayerTable, DecidesWhichPairsCollide) {
    const LayerCase& c = GetParam();
    if (c.ignoreA >= 0) physics.IgnoreLayerCollision(c.ignoreA, c.ignoreB);
    Ground().layer = c.groundLayer;
    RigidBody& box = Box("box", Vec3(0, 1, 0));
    box.object().layer = c.boxLayer;
    Steps(60);
    // After 60 steps (1.2 s) a box that is not stopped has fallen about 7 m from y = 1, while a
    // stopped one rests at 0.5, so a single comparison with -1 decides both outcomes.
    EXPECT_EQ(box.position().y < -1, c.fallsThrough);
}

// IgnoredPair gives the layers in the reverse order of box and ground, so the table has to be
// symmetric. OtherPairIgnored shares layer 3 with the box and must still leave 3 and 5 colliding.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsLayerTable,
                         ::testing::Values(LayerCase{"SameLayerCollides", 0, 0, -1, -1, false},
                                           LayerCase{"IgnoredPair", 3, 5, 5, 3, true},
                                           LayerCase{"LayerIgnoresItself", 4, 4, 4, 4, true},
                                           LayerCase{"OtherPairIgnored", 3, 5, 3, 6, false},
                                           LayerCase{"HighestLayer", 31, 0, 31, 0, true}),
                         [](const ::testing::TestParamInfo<LayerCase>& i) { return std::string(i.param.name); });

// The change has to reach a box that already rests on the ground, not just new contacts.
TEST_F(PhysicsContacts, LayerAndTableChangesTakeEffectAtTheNextStep) {
    Ground().layer = 2;
    RigidBody& box = Box("box", Vec3(0, 0.5f, 0));
    Steps(20);
    EXPECT_NEAR(box.position().y, 0.5f, 0.02f);
    // The box is not yet on layer 7, so this alone does not drop it; the layer change below
    // completes the ignored pair.
    physics.IgnoreLayerCollision(2, 7);
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(7, 2));
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(7, 7));
    box.object().layer = 7;
    Steps(40);
    EXPECT_LT(box.position().y, -1);
    physics.IgnoreLayerCollision(2, 7, false);
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(2, 7));
}

// The zone's handler destroys each body that enters. The ball's own entry is still delivered after
// that Destroy call, the second body is still reported, and neither destroyed object causes an
// exit line.
TEST_F(PhysicsContacts, DestroyingAnObjectFromItsEntryIsSafeAndSilent) {
    physics.SetGravity(Vec3(0));
    SceneObject& zone = Ground(1, Vec3(3, 2, 3));
    zone.name = "zone";
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    auto& zoneSide = zone.AddComponent<Recorder>(log, "zone");
    zoneSide.onEntered = [&](Collider& other) { world.Destroy(other.object()); };
    RigidBody& ball = Ball("ball", Vec3(0, 1, 0), 0.2f);
    ball.object().AddComponent<Recorder>(log, "ball");
    Ball("other", Vec3(0, 1, 0.5f), 0.2f);
    Steps(5);
    EXPECT_THAT(log, ElementsAre("zone entered ball", "ball entered zone", "zone entered other"));
    EXPECT_EQ(world.Find("ball"), nullptr);
}

// Destroying the zone sends the ball no exit, so the log ends with the three entries of the first
// steps. The crate has no Recorder, which is why its entry appears only from the zone's side.
TEST_F(PhysicsContacts, DestroyingTheTriggerOrABodyMidContactIsSafe) {
    physics.SetGravity(Vec3(0));
    SceneObject& zone = Ground(1, Vec3(3, 2, 3));
    zone.name = "zone";
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    zone.AddComponent<Recorder>(log, "zone");
    RigidBody& ball = Ball("ball", Vec3(0, 1, 0), 0.2f);
    ball.object().AddComponent<Recorder>(log, "ball");
    RigidBody& crateBody = Box("crate", Vec3(0, 1, 1), Vec3(0.5f));
    SceneObject& crate = crateBody.object();
    Steps(2);
    world.Destroy(zone);
    world.Destroy(crateBody);  // only its body: the collider stays, now static
    Steps(3);
    EXPECT_THAT(log, ElementsAre("zone entered ball", "ball entered zone", "zone entered crate"));
    ASSERT_NE(crate.GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(crate.GetComponent<BoxCollider>()->attachedRigidBody(), nullptr);
    EXPECT_TRUE(physics.Raycast(Vec3(0, 1, 3), Vec3(0, 0, -1)));  // the crate, static now
}

// Disabling the collider ends the overlap for both sides, and enabling it again counts as a fresh
// entry.
TEST_F(PhysicsContacts, DisablingAColliderMidContactLetsBothSidesLeave) {
    physics.SetGravity(Vec3(0));
    SceneObject& zone = Ground(1, Vec3(3, 2, 3));
    zone.name = "zone";
    auto& trigger = *zone.GetComponent<BoxCollider>();
    trigger.isTrigger = true;
    zone.AddComponent<Recorder>(log, "zone");
    RigidBody& ball = Ball("ball", Vec3(0, 1, 0), 0.2f);
    ball.object().AddComponent<Recorder>(log, "ball");
    Steps(2);
    trigger.SetEnabled(false);
    Steps(2);
    trigger.SetEnabled(true);
    Steps(1);
    // Deactivating the ball's object silences its Recorder too, so the last exit is written by the
    // zone alone.
    ball.object().SetActive(false);
    Steps(1);
    EXPECT_THAT(log, ElementsAre("zone entered ball", "ball entered zone", "zone left ball", "ball left zone",
                                 "zone entered ball", "ball entered zone", "zone left ball"));
}

TEST_F(PhysicsContacts, CallbacksMaySwitchBodiesAndLayersAtOnce) {
    SceneObject& ground = Ground();
    ground.layer = 1;
    RigidBody& box = Box("box", Vec3(0, 0.6f, 0));
    RigidBody& other = Box("other", Vec3(3, 0.6f, 0));
    auto& side = box.object().AddComponent<Recorder>(log, "box");
    // The order of calls matters: the body is already kinematic when the impulse is added, so the
    // impulse has no effect. The other box starts at the same height and loses its support through
    // the same callback.
    side.onCollided = [&](const Collision&) {
        box.SetKinematic(true);
        other.object().layer = 2;
        physics.IgnoreLayerCollision(1, 2);
        box.AddForce(Vec3(0, 100, 0), ForceMode::Impulse);
    };
    Steps(40);
    EXPECT_EQ(box.velocity(), Vec3(0));  // kinematic from the first contact on; the impulse dropped
    EXPECT_NEAR(box.position().y, 0.5f, 0.03f);
    EXPECT_LT(other.position().y, -1);  // fell through once its layer was ignored
}

}  // namespace
}  // namespace physics_test
