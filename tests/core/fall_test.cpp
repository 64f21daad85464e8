// Falls: obstacles throw the rider into a ragdoll; the rest check decides.
#include <gtest/gtest.h>

#include "content/course.h"
#include "support/level_fixture.h"
#include "track/obstacle_controller_on_way.h"

using test::LevelFixture;

namespace {

// The throw tests take the defaults, which put the obstacle in the path of a rider who is not
// steered. The miss test passes x = -3.5 and steers the other way.
content::LevelData WithObstacle(float z = 30, float x = 0) {
    content::LevelData level = test::PlainSlope(140);
    content::Obstacle o;
    o.z = z;
    o.x = x;
    o.size = {3, 1.6f, 1};
    level.obstacles.push_back(o);
    return level;
}

// Reads the live flag, which a respawn sets again. It tells whether the rider is off the vehicle
// now, not whether a fall has ever happened; the journal's fall count answers that.
bool Fallen(LevelFixture& f) { return !f.player().isOnVehicle; }

}  // namespace

TEST(Fall, AnObstacleInTheLaneThrowsTheRiderIntoARagdoll) {
    LevelFixture f(WithObstacle());
    // The fall changes the masses in place, so they are copied before the start. Entry i must stay
    // in line with bone i for the comparison below.
    std::vector<float> masses;
    for (auto& b : f.player().ragdollController->boneRigidbodies) masses.push_back(b->mass);
    f.Start();
    ASSERT_TRUE(f.RunUntil([&] { return Fallen(f); }, 10)) << "the rider rode through the obstacle";
    PlayerController& p = f.player();
    EXPECT_EQ(f.Count("fall"), 1);
    EXPECT_TRUE(p.isRagdoll);
    EXPECT_TRUE(p.canCheckGameEnding);
    RagdollController& ragdoll = *p.ragdollController;
    EXPECT_FALSE(ragdoll.animator->enabled());
    for (std::size_t i = 0; i < ragdoll.boneRigidbodies.size(); ++i) {
        EXPECT_FALSE(ragdoll.boneRigidbodies[i]->isKinematic);
        // The live mass drops to two thirds, so a bone of 3 falls with 2, while rbMass keeps the 3
        // that a respawn needs to put it back. The tolerance covers the rounding of the division.
        EXPECT_NEAR(ragdoll.boneRigidbodies[i]->mass, masses[i] / 1.5f, 1e-5);
        EXPECT_FLOAT_EQ(ragdoll.rbMass[i], masses[i]);
    }
    // The board flies off but stays a child of the rider.
    EXPECT_FALSE(p.skateBoard->GetComponent<engine::RigidBody>()->isKinematic);
    // A body that is not kinematic moves by physics although its parent is the rider, so the link
    // is checked apart from the flag.
    EXPECT_EQ(p.skateBoard->transform().parent(), &p.transform());

    // The tumble comes to rest and, with no save point, the level is lost.
    ASSERT_TRUE(f.RunUntil([&] { return f.Saw("lose"); }, 15)) << "the ragdoll never came to rest";
    EXPECT_EQ(f.Count("fall"), 1) << "later hits of the tumbling body change nothing";
    EXPECT_TRUE(GameManager::Instance->isGameEnd);
    // The rest check takes a hip speed above 0.05 as movement, so the loss may come no sooner than
    // this.
    EXPECT_LE(engine::Magnitude(p.HipRigidBody->velocity()), 0.05f);
    engine::Vec3 hip = p.HipRigidBody->position();
    // The course slopes, so the surface height is taken at the hip's own z and x. The hip may be
    // at most 0.1 below it.
    EXPECT_GT(hip.y, content::Course(f.level).SurfaceHeight(hip.z, hip.x) - 0.1f) << "the body sank through the course";
}

TEST(Fall, AnObstacleToTheSideIsMissedAndTheAutopilotLineIsClear) {
    LevelFixture f(WithObstacle(30, -3.5f));
    // Steering works before the start too, so the rider can head for the right side, away from the
    // negative x of the obstacle, before it gathers speed.
    f.PointAt(0.9f);  // keep right
    f.Start();
    f.Run(6);
    EXPECT_TRUE(f.player().isOnVehicle);
    EXPECT_FALSE(f.Saw("fall"));
}

TEST(Fall, TheRestCheckRestartsWheneverTheHipMoves) {
    LevelFixture f(test::PlainSlope());
    PlayerController& p = f.player();
    // The times below depend on this half second. The first 0.25 s uses up half of it, the
    // movement refills it, then 0.4 s is too short and 0.4 + 0.15 = 0.55 s is enough. Without the
    // refill, the remaining 0.25 s would run out during the 0.4 s and the loss would come too
    // early.
    p.looseTimer = 0.5f;
    // These three lines set by hand the state a fall leaves: off the vehicle, the check switched
    // on and its timer full. No ragdoll is enabled, so the hip stays still.
    p.isOnVehicle = false;
    p.canCheckGameEnding = true;
    p.currentLooseTimer = p.looseTimer;
    // The hip bone is kinematic and still: a resting body.
    f.Run(0.25f);
    EXPECT_FALSE(f.Saw("lose"));
    // Let the body drop for a moment: the hip moves faster than 0.05.
    p.ragdollController->EnableRagdollInDeadZone();
    f.world->Frame();
    f.world->Frame();
    EXPECT_GT(engine::Magnitude(p.HipRigidBody->velocity()), 0.05f);
    // The timer is back at its full value while the hip moves, not merely paused at what was left.
    EXPECT_FLOAT_EQ(p.currentLooseTimer, p.looseTimer);
    p.ragdollController->DisableEndLevelRagdoll();  // frozen: still again
    f.Run(0.4f);
    EXPECT_FALSE(f.Saw("lose"));
    f.Run(0.15f);
    EXPECT_TRUE(f.Saw("lose"));
}

TEST(Fall, TheRestCheckOffersARevivePastASavePointUntilTheRespawnsRunOut) {
    struct Case {
        bool savePoint;
        int respawned;
        bool offer;
    };
    // The offer needs both a save point ridden through and fewer than two respawns. With a save
    // point, counts 0 and 1 still get the page and 2 loses; without one, even the first fall
    // loses.
    for (Case c : {Case{false, 0, false}, Case{true, 0, true}, Case{true, 1, true}, Case{true, 2, false}}) {
        content::LevelData level = test::PlainSlope();
        if (c.savePoint) level.savePoints.push_back({});
        LevelFixture f(level);
        PlayerController& p = f.player();
        if (c.savePoint)
            SavePointsController::Instance->OnPlayerHitSavePoint(0);
        // Setting the counter directly spares playing the earlier falls and revives.
        p.respawnedCount = c.respawned;
        p.isOnVehicle = false;
        p.canCheckGameEnding = true;
        p.currentLooseTimer = p.looseTimer;
        // The run has to outlast the default looseTimer, which this test leaves as it is, or
        // neither outcome would have come yet.
        f.Run(0.3f);
        EXPECT_EQ(UIController::Instance->isRevivePageAlreadyBeingDisplayed, c.offer)
            << "save point " << c.savePoint << ", respawned " << c.respawned;
        // The page and the loss exclude each other, so one of them must have happened in each
        // case.
        EXPECT_EQ(f.Saw("lose"), !c.offer);
        // The check switches itself off whichever way it decides. Left on, it could decide again
        // about the same fall while the page is open.
        EXPECT_FALSE(p.canCheckGameEnding);
    }
}

TEST(Fall, ContactsDuringTheGracePeriodOnlyStraightenTheRider) {
    LevelFixture f(test::PlainSlope());
    PlayerController& p = f.player();
    p.isAntiObstacle = true;
    // The tilt makes the straightening visible. No frame runs before the angle is read, so the
    // contact itself must set the rider upright and the gradual alignment cannot have done it.
    p.transform().SetRotation(engine::rotation::Euler(0, 0, 30));
    p.OnPlayerTouchObstacle(false, false);
    EXPECT_TRUE(p.isOnVehicle);
    EXPECT_FALSE(f.Saw("fall"));
    EXPECT_NEAR(engine::rotation::Angle(p.transform().rotation(), engine::rotation::Identity()), 0, 1e-3);
    p.isAntiObstacle = false;
    p.OnPlayerTouchObstacle(false, false);
    p.OnPlayerTouchObstacle(false, false);  // a second contact of the same fall
    EXPECT_EQ(f.Count("fall"), 1);
}

TEST(Fall, ABodyPartTouchingTheGroundWhileRidingThrowsTheRiderOff) {
    LevelFixture f(test::PlainSlope());
    f.world->Frame();
    EXPECT_TRUE(f.player().isOnVehicle);
    // Sink the rider: the kinematic lower legs now touch the course.
    f.player().transform().SetPosition(f.riderPosition() - engine::Vec3(0, 0.35f, 0));
    // Here the fall has to come from the physics contact of a bone, with no direct call to the
    // contact method and without the level being started.
    ASSERT_TRUE(f.RunUntil([&] { return Fallen(f); }, 0.5f));
    EXPECT_EQ(f.Count("fall"), 1);
}

// A bone of 3 must go 3, 2, 3, 2 over the two rounds. If the second fall divided a mass that had
// not been restored, it would reach about 1.33 instead.
TEST(Fall, EveryCourseFallDividesTheMassesFromBeforeItOnce) {
    content::LevelData level = WithObstacle();
    level.savePoints.push_back({});
    LevelFixture f(level);
    PlayerController& p = f.player();
    RagdollController& ragdoll = *p.ragdollController;
    std::vector<float> masses;
    for (auto& b : ragdoll.boneRigidbodies) masses.push_back(b->mass);
    // The respawn goes to the last save point, so one has to be registered before the first round.
    SavePointsController::Instance->OnPlayerHitSavePoint(0);
    for (int fall = 0; fall < 2; ++fall) {
        p.OnPlayerTouchObstacle(false, false);
        for (std::size_t i = 0; i < masses.size(); ++i)
            EXPECT_NEAR(ragdoll.boneRigidbodies[i]->mass, masses[i] / 1.5f, 1e-5) << "fall " << fall;
        // Running the sequence directly skips the revive page and its price. Its first part runs
        // within this call, so the masses can be checked without a frame in between.
        UIController::Instance->StartSequence(p.RespawnFromLastSavePoint());
        for (std::size_t i = 0; i < masses.size(); ++i)
            EXPECT_FLOAT_EQ(ragdoll.boneRigidbodies[i]->mass, masses[i]) << "respawn " << fall;
        // A contact during the grace period does not throw the rider, so without this wait the
        // next round would have no fall to measure.
        f.Run(2.0f);  // past the grace period
    }
}
