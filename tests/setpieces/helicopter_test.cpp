// The helicopter: when and what it throws, hovering while the rider is down,
// the glide back after a respawn and the flight away at the final stretch.
#include <gtest/gtest.h>

#include "camera/final_camera_tweaker.h"
#include "content/level_file.h"
#include "setpieces/helicopter_controller.h"
#include "support/level_fixture.h"

namespace {

// Goes through the level parser, so the tests fly a helicopter set up as a level file would set
// it. The number of boxes is the size of the pool it throws from.
content::LevelData HelicopterLevel(int boxes) {
    std::string text = "[[segment]]\nlength = 400\nslope = 8\n[rider]\nthrow_min = 60\nthrow_max = 90\n"
                       "[[helicopter]]\nx = -3\nahead = 16\nground_offset = 6\nforward_damp = 3\nvertical_damp = 2\nboxes = " +
                       std::to_string(boxes) + "\n";
    content::LevelLoad load = content::ParseLevel(text, "helicopter.toml");
    EXPECT_TRUE(load.level) << load.error.Describe();
    return *load.level;
}

// A throw as seen from outside: the game time at the end of its frame, and the index of the box in
// the pool.
struct Throw {
    double time;
    int id;
};

class HelicopterTest : public ::testing::Test {
protected:
    // The throw rate goes in through the configure step, so it is in place before the level and
    // its helicopter are built.
    void Make(int boxes, float rate) {
        level = std::make_unique<test::LevelFixture>(
            HelicopterLevel(boxes), 7, [rate](RemoteConfigsManager& r) { r.throwables_throw_rate = rate; });
        heli = level->world->ActiveScene().Find("Helicopter")->GetComponent<HelicopterController>();
        ASSERT_NE(heli, nullptr);
    }
    // Runs frames, noting each throw (a new throw moves nextCheck on).
    void Run(float seconds) {
        // Counts in frames of 1/60 s, so Run(0.2f) is 12 frames. One comparison per frame is
        // enough: at 2 throws a second, throws are 30 frames apart.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            double before = heli->nextCheck;
            level->world->Frame();
            if (heli->nextCheck != before) throws.push_back({level->world->gameTime(), heli->currentObjId});
        }
    }
    // Reports the hit directly to the player, so a test can choose the moment without an obstacle
    // in the level.
    void Crash() { level->player().OnPlayerTouchObstacle(false, false); }

    // Owns the world. The heli pointer below leads into it and is valid only as long as this
    // fixture is.
    std::unique_ptr<test::LevelFixture> level;
    HelicopterController* heli = nullptr;
    std::vector<Throw> throws;
};

TEST_F(HelicopterTest, ThrowsThePoolInTurnAtTheRemoteRate) {
    Make(3, 2);
    level->player().isAntiObstacle = true;  // boxes that hit do not end this ride
    level->Start();
    double started = level->world->gameTime();
    Run(2.4f);
    EXPECT_TRUE(throws.empty()) << "nothing before 2.5 s";
    // Takes the ride to 4.6 s. With a first throw at 2.5 s and one each 0.5 s after it, throws
    // fall at about 2.5, 3.0, 3.5, 4.0 and 4.5 s, so asking for four leaves room.
    Run(2.2f);
    ASSERT_GE(throws.size(), 4u);
    EXPECT_NEAR(throws[0].time - started, 2.5, 0.05);
    for (std::size_t i = 1; i < throws.size(); ++i) EXPECT_NEAR(throws[i].time - throws[i - 1].time, 0.5, 0.02);
    std::vector<int> order;
    for (const Throw& t : throws) order.push_back(t.id);
    // The index moves on before the throw and wraps at the pool's size: starting from 0, three
    // boxes go 1, 2, 0, 1.
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 4), (std::vector<int>{1, 2, 0, 1}));
    // The thrower throws; the box is out of the pool and flying.
    EXPECT_EQ(heli->characterAnimator->CurrentStateName(), "Box Throw Dazur");
    engine::SceneObject& box = *heli->throwables[static_cast<std::size_t>(heli->currentObjId)];
    EXPECT_TRUE(box.activeSelf());
    EXPECT_FALSE(box.GetComponent<engine::RigidBody>()->isKinematic);
    EXPECT_GT(engine::Magnitude(box.GetComponent<engine::RigidBody>()->velocity()), 5.0f);
}

// With a pool of one, the step to the next index wraps straight back to 0, so the same box has to
// be taken back and thrown again.
TEST_F(HelicopterTest, ASinglePoolObjectIsThrownEveryTime) {
    Make(1, 2);
    level->player().isAntiObstacle = true;
    level->Start();
    Run(4.0f);
    ASSERT_GE(throws.size(), 2u);
    for (const Throw& t : throws) EXPECT_EQ(t.id, 0);
}

TEST_F(HelicopterTest, AThrownBoxKnocksTheRiderOff) {
    Make(3, 2);
    level->Start();
    // The rider has no obstacle protection here and the level has no obstacle of its own, so the
    // fall has to come from a box.
    ASSERT_TRUE(level->RunUntil([&] { return level->Saw("fall"); }, 12)) << "no box hit the rider";
    EXPECT_GE(heli->throwables.size(), 3u);
}

TEST_F(HelicopterTest, HoversWhileTheRiderIsDownAndThrowsNothing) {
    Make(3, 2);
    level->Start();
    Run(1.0f);
    Crash();
    Run(0.2f);
    EXPECT_FALSE(heli->isMovementEnabled);
    EXPECT_FALSE(heli->isObjectThrowEnabled);
    heli->EnableObjectThrowing();  // throwing allowed, but it is not following
    engine::Vec3 hover = heli->transform().position();
    // Long enough for several throws at this rate, had throwing alone been sufficient. The
    // position is compared exactly, as hovering means no movement whatever.
    Run(3.0f);
    EXPECT_TRUE(throws.empty());
    EXPECT_EQ(heli->transform().position(), hover);
}

TEST_F(HelicopterTest, GlidesBackTwoSecondsAfterARespawnAndFollowsAfterFour) {
    Make(3, 2);
    level->Start();
    Run(1.0f);
    Crash();
    Run(1.5f);
    ASSERT_FALSE(heli->isMovementEnabled);
    engine::Vec3 hover = heli->transform().position();
    // Raises the event alone, without a real respawn, so the timing starts here. The four runs
    // below add up to 4 s: still at 1.9, gliding by 2.2, almost there at 3.85, following at 4.0.
    level->hub().OnPlayerRespawn.Raise();
    Run(1.9f);
    EXPECT_EQ(heli->transform().position(), hover) << "still waiting to glide";
    Run(0.3f);
    EXPECT_NE(heli->transform().position(), hover) << "gliding";
    // To 8 above the hip follower, at its forward offset, on its own line.
    engine::Vec3 hip = heli->playerHipFollowerTransform->position();
    // The x comes from the hover position, because the glide keeps the helicopter on its own line
    // and changes only height and distance.
    engine::Vec3 goal(hover.x, heli->verticalPos, heli->forwardPos);
    EXPECT_FLOAT_EQ(heli->hitPoint, heli->verticalPos);
    EXPECT_NEAR(goal.y, hip.y + 8, 1.0f);
    EXPECT_NEAR(goal.z, hip.z + heli->offset.z, 1.0f);
    Run(1.65f);
    EXPECT_FALSE(heli->isMovementEnabled);
    EXPECT_LT(engine::Magnitude(heli->transform().position() - goal), 0.5f);
    EXPECT_NEAR(heli->transform().position().x, hover.x, 1e-4);
    Run(0.15f);
    EXPECT_TRUE(heli->isMovementEnabled) << "following again 4 s after the respawn";
}

TEST_F(HelicopterTest, ARespawnWhileStillFollowingDoesNotMoveIt) {
    Make(3, 2);
    level->Start();
    Run(1.0f);
    level->hub().OnPlayerRespawn.Raise();  // it never stopped
    Run(2.05f);
    EXPECT_TRUE(heli->isMovementEnabled);
    // No call to switch movement on is waiting either, so the event did not start the glide
    // sequence.
    EXPECT_FALSE(heli->IsCallPending(&HelicopterController::EnableMovement));
}

TEST_F(HelicopterTest, FliesAwayAtTheFinalStretchAndACrashDoesNotStopIt) {
    Make(3, 2);
    level->Start();
    Run(3.0f);
    FinalCameraTweaker::OnTriggeringFinalCamera.Raise();
    EXPECT_FALSE(heli->isObjectThrowEnabled) << "throwing stops at once";
    // The end flag is checked a moment later, unlike throwing, which stops within the event
    // itself.
    Run(0.2f);
    EXPECT_TRUE(heli->hasReachedLevelEnd);
    // A crash normally stops the movement. Here it comes after the level end was reached, and half
    // a second later the helicopter is still moving.
    Crash();
    Run(0.5f);
    EXPECT_TRUE(heli->isMovementEnabled);
    engine::Vec3 before = heli->transform().position();
    std::size_t thrown = throws.size();
    Run(1.0f);
    engine::Vec3 after = heli->transform().position();
    EXPECT_GT(after.y, before.y + 3);
    EXPECT_GT(after.z, before.z + 20);
    EXPECT_EQ(throws.size(), thrown);
    // Turning toward a heading of -90 degrees.
    EXPECT_LT(glm::dot(heli->transform().forward(), engine::Vec3(-1, 0, 0)), 1.01f);
    // Facing straight ahead gives 0 and the full turn gives 1, so 0.2 means that about 12 degrees
    // of the turn have been made.
    EXPECT_GT(glm::dot(heli->transform().forward(), engine::Vec3(-1, 0, 0)), 0.2f);
}

TEST_F(HelicopterTest, TheRotorSoundFadesUpFromTheStart) {
    Make(3, 2);
    ASSERT_TRUE(heli->audioSource);
    EXPECT_FLOAT_EQ(heli->audioSource->volume, 0);
    level->Start();
    Run(1.0f);
    // One second is 60 frames, and 60 * 0.005 = 0.3. The tolerance allows for two frames more or
    // less.
    EXPECT_NEAR(heli->audioSource->volume, 0.3f, 0.011f);  // 0.005 a frame
    Run(3.0f);
    // After 4 s an unchecked fade would stand at 1.2. It stops once it reaches 1, so it can pass
    // that by one step of 0.005 at most.
    EXPECT_GE(heli->audioSource->volume, 1.0f);
    EXPECT_LT(heli->audioSource->volume, 1.006f);
    // Already at full volume, a new fade-up ends at once.
    heli->IncreaseAudio();
    // Six frames of a running fade would add 0.03 and break the bound below.
    Run(0.1f);
    EXPECT_LT(heli->audioSource->volume, 1.006f);
}

}  // namespace
