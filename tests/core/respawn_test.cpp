// The revive: continue puts the rider back at the last save point.
#include <gtest/gtest.h>

#include "engine/storage/storage.h"
#include "support/level_fixture.h"

using test::LevelFixture;

namespace {

// The distances matter: the rider passes the points at 12 and 30 before it meets the wall at 60. A
// revive sets it down at 32, still ahead of the wall, so the same ride ends in another fall
// without more setup.
content::LevelData TwoSavePoints(content::Vehicle vehicle) {
    content::LevelData level = test::PlainSlope(160);
    level.rider.vehicle = vehicle;
    // The grace checks below are timed around this one second.
    level.rider.graceDuration = 1.0f;
    content::SavePointData a, b;
    a.id = 0;
    a.z = 12;
    a.spawnZ = 14;
    b.id = 1;
    b.z = 30;
    b.spawnZ = 32;
    level.savePoints = {a, b};
    content::Obstacle o;
    o.z = 60;
    o.size = {12, 1.6f, 1};  // across the whole course
    level.obstacles.push_back(o);
    return level;
}

}  // namespace

TEST(SavePoints, TheLastOneRiddenThroughCountsAndTheRagdollRegistersNone) {
    LevelFixture f(TwoSavePoints(content::Vehicle::SkateBoard));
    SavePointsController& points = *SavePointsController::Instance;
    EXPECT_FALSE(points.lastSavePoint);
    f.Start();
    // The reference is empty until the first point is reached, so it is tested before ID is read.
    ASSERT_TRUE(f.RunUntil([&] { return points.lastSavePoint && points.lastSavePoint->ID == 1; }, 10));
    points.OnPlayerHitSavePoint(0);  // riding through 0 again makes it the place
    EXPECT_EQ(points.lastSavePoint->ID, 0);
    // The capture has to exist before the call whose message it should catch.
    engine::LogCapture log;
    // No save point has the id 7. The call must leave the last place as it was and log the id, not
    // clear the place.
    points.OnPlayerHitSavePoint(7);
    EXPECT_EQ(points.lastSavePoint->ID, 0);
    EXPECT_TRUE(log.Contains("save point 7"));
}

TEST(Respawn, ContinuePutsRiderVehicleAndBonesBackInRidingOrder) {
    for (content::Vehicle vehicle : {content::Vehicle::SkateBoard, content::Vehicle::Bicycle}) {
        LevelFixture f(TwoSavePoints(vehicle));
        PlayerController& p = f.player();
        RagdollController& ragdoll = *p.ragdollController;
        std::vector<float> masses;
        for (auto& b : ragdoll.boneRigidbodies) masses.push_back(b->mass);
        engine::SceneObject& vehicleObject = vehicle == content::Vehicle::Bicycle ? *p.bicycle : *p.skateBoard;
        // Taken while the vehicle still sits under the rider. The fall throws it off, so the
        // riding position could not be read later.
        engine::Vec3 basePosition = vehicleObject.transform().localPosition();

        f.Start();
        // The page opens after the ride, the fall and the rest check, so the limit has to cover
        // all three.
        ASSERT_TRUE(f.RunUntil([&] { return UIController::Instance->isRevivePageAlreadyBeingDisplayed; }, 20));
        UIController::Instance->OnPressContiniue();
        // Steps 1 to 11 ran in this frame.
        EXPECT_EQ(p.respawnedCount, 1);
        EXPECT_TRUE(p.isOnVehicle);
        EXPECT_TRUE(p.isAntiObstacle);
        EXPECT_EQ(f.Count("respawn"), 1);
        // The last point ridden through is the one with id 1, so the rider must stand at its spawn
        // place, not at the trigger itself.
        engine::Vec3 spawn = SavePointsController::Instance->lastSavePoint->SpawnPosition->position();
        EXPECT_NEAR(glm::distance(f.riderPosition(), spawn), 0, 1e-3);
        EXPECT_EQ(vehicleObject.transform().parent(), &p.transform());
        EXPECT_NEAR(glm::distance(vehicleObject.transform().localPosition(), basePosition), 0, 1e-4);
        EXPECT_TRUE(vehicleObject.GetComponent<engine::RigidBody>()->isKinematic);
        for (std::size_t i = 0; i < masses.size(); ++i) {
            EXPECT_FLOAT_EQ(ragdoll.boneRigidbodies[i]->mass, masses[i]);
            EXPECT_TRUE(ragdoll.boneRigidbodies[i]->isKinematic);
        }
        // The saved masses are dropped once they are restored, so the next fall saves a new set
        // and does not add to or reuse this one.
        EXPECT_TRUE(ragdoll.rbMass.empty());
        EXPECT_TRUE(ragdoll.animator->enabled());
        EXPECT_EQ(ragdoll.animator->CurrentStateName(1), "OnRespawn");

        // The grace period ends after its duration and clears the ragdoll flag.
        f.Run(0.9f);
        EXPECT_TRUE(p.isAntiObstacle);
        // 0.9 + 0.2 = 1.1 s, just past the grace of 1 s, while the check above still lay inside
        // it.
        f.Run(0.2f);
        EXPECT_FALSE(p.isAntiObstacle);
        EXPECT_FALSE(p.isRagdoll);
    }
}

TEST(Respawn, TheThirdFallAfterTwoRespawnsLosesTheLevel) {
    LevelFixture f(TwoSavePoints(content::Vehicle::SkateBoard));
    engine::Settings().SetInt("Money", 1000);  // both revives affordable
    f.Start();
    // Both passes end at the same wall: the ride from the spawn place leads to it again, and the
    // page must open each time.
    for (int revive = 0; revive < 2; ++revive) {
        ASSERT_TRUE(f.RunUntil([&] { return UIController::Instance->isRevivePageAlreadyBeingDisplayed; }, 20))
            << "revive " << revive;
        UIController::Instance->OnPressContiniue();
    }
    // The count of respawns is 2 by now, so the rest check of the third fall raises the loss and
    // offers no page.
    ASSERT_TRUE(f.RunUntil([&] { return f.Saw("lose"); }, 20));
    EXPECT_EQ(f.Count("fall"), 3);
    EXPECT_EQ(f.player().respawnedCount, 2);
    EXPECT_TRUE(UIController::Instance->isGameOver);
}

TEST(Respawn, ANegativeGraceClearsTheFlagsInTheStartingFrame) {
    content::LevelData level = TwoSavePoints(content::Vehicle::SkateBoard);
    // A duration below zero is over before it begins. No frame runs after the sequence starts, so
    // both flags must be cleared within that first call.
    level.rider.graceDuration = -1;
    LevelFixture f(level);
    SavePointsController::Instance->OnPlayerHitSavePoint(0);
    UIController::Instance->StartSequence(f.player().RespawnFromLastSavePoint());
    EXPECT_FALSE(f.player().isAntiObstacle);
    EXPECT_FALSE(f.player().isRagdoll);
}

TEST(Respawn, AnEmptyBoneSlotKeepsTheSavedMassesInLine) {
    LevelFixture f(TwoSavePoints(content::Vehicle::SkateBoard));
    RagdollController& ragdoll = *f.player().ragdollController;
    // A designer left slot 2 of the bone list empty.
    ragdoll.boneRigidbodies.insert(ragdoll.boneRigidbodies.begin() + 2, engine::Ref<engine::RigidBody>());
    std::vector<float> masses;
    // An empty slot gets a 0 as its place holder, so the index still matches the bone list.
    for (auto& b : ragdoll.boneRigidbodies) masses.push_back(b ? b->mass : 0.0f);
    f.Start();
    ASSERT_TRUE(f.RunUntil([&] { return UIController::Instance->isRevivePageAlreadyBeingDisplayed; }, 20));
    // The saved list needs an entry for the empty slot too. If saving skipped slot 2, the mass of
    // bone 3 would land in entry 2, and bone 3 would get back the mass of bone 4 from entry 3, as
    // would those after it in turn.
    ASSERT_EQ(ragdoll.rbMass.size(), ragdoll.boneRigidbodies.size());
    UIController::Instance->OnPressContiniue();
    for (std::size_t i = 0; i < masses.size(); ++i)
        if (engine::RigidBody* bone = ragdoll.boneRigidbodies[i].get()) {
            EXPECT_FLOAT_EQ(bone->mass, masses[i]) << i;
        }
}
