// The track: dead zones, the finish, panes, cubes and speed zones.
#include <gtest/gtest.h>

#include "economy/progress_keys.h"
#include "engine/storage/storage.h"
#include "support/level_fixture.h"
#include "track/breakable_window.h"
#include "track/multiplier_cube.h"
#include "track/speed_increaser.h"

using test::LevelFixture;

namespace {

// Builds a slope whose middle 20 m is a gap with a dead zone in it. The zone's centre of 40 and
// length of 20 make it span 30 to 50, which matches the segment lengths of 30 and then 20.
content::LevelData WithDeadZone(bool savePointFirst) {
    content::LevelData level = test::PlainSlope(120);
    level.segments = {{30, 12, 0, 12, false}, {20, 12, 0, 12, true}, {60, 12, 0, 12, false}};
    if (savePointFirst) {
        // At 12 the save point comes well before the gap at 30, so the rider has passed it by the
        // time the dead zone asks for the last save point.
        content::SavePointData s;
        s.z = 12;
        level.savePoints.push_back(s);
    }
    content::Box zone;
    zone.z = 40;
    zone.size = {14, 4, 20};
    zone.lift = -7;  // down in the gap
    level.deadZones.push_back(zone);
    return level;
}

// Builds a short slope with a finish at 58 and three panes behind it at 60, 62 and 64, carrying
// the multipliers 2, 3 and 4. The finish test and the pane tests share it, so changing a pane here
// changes the numbers they expect.
content::LevelData WithFinish() {
    content::LevelData level = test::PlainSlope(60, 14);
    level.finish.present = true;
    level.finish.z = 58;
    level.finish.floorDrop = 3;
    level.rider.throwMin = 260;
    level.rider.throwMax = 300;
    for (int i = 0; i < 3; ++i) {
        content::Pane p;
        p.z = 60 + 2.0f * static_cast<float>(i);
        p.height = 5;  // across the flight: from 1 m to 9 m above the finish
        p.tall = 8;
        p.multiplier = static_cast<float>(i + 2);
        level.panes.push_back(p);
    }
    return level;
}

}  // namespace

TEST(DeadZone, BeforeASavePointLosesAndAfterOneOffersARevive) {
    // The two passes cover both outcomes in DeadZone::TriggerEntered: without a save point the
    // loss is raised, with one the revive page opens and no loss is reported.
    for (bool savePoint : {false, true}) {
        LevelFixture f(WithDeadZone(savePoint));
        f.Start();
        ASSERT_TRUE(f.RunUntil([&] { return !f.player().isOnVehicle; }, 15)) << "never reached the gap";
        // A tenth of a second is enough because the dead zone chooses between loss and revive
        // inside its trigger handler, without waiting for the ragdoll to rest.
        f.Run(0.1f);
        EXPECT_EQ(f.Saw("lose"), !savePoint);
        EXPECT_EQ(UIController::Instance->isRevivePageAlreadyBeingDisplayed, savePoint);
        // The dead-zone ragdoll changes no masses.
        EXPECT_TRUE(f.player().ragdollController->rbMass.empty());
    }
}

TEST(Finish, TheFinishThrowsTheRiderThroughThePanesAndTheRestCheckDances) {
    LevelFixture f(WithFinish());
    // Cleared first, so that a multiplier of 2 or more at the end must have been stored during
    // this ride.
    engine::Settings().SetFloat(progress_keys::ScoreMultiplier, 0);
    f.Start();
    ASSERT_TRUE(f.RunUntil([&] { return f.Saw("ending"); }, 20));
    EXPECT_TRUE(f.player().isReachedGameEnding);
    EXPECT_FALSE(f.Saw("fall"));
    ASSERT_TRUE(f.RunUntil([&] { return f.Saw("win"); }, 20));
    // The dance comes before the win, and the ride is over.
    auto dance = std::find(f.events.begin(), f.events.end(), "dance");
    // Events are kept in the order they arrived, so positions in the list stand for time. If no
    // "dance" was recorded, find gives end(), which lies beyond the win, and the comparison below
    // fails as it should.
    auto win = std::find(f.events.begin(), f.events.end(), "win");
    EXPECT_LT(dance - f.events.begin(), win - f.events.begin());
    EXPECT_TRUE(GameManager::Instance->isGameEnd);
    EXPECT_EQ(f.player().animator->CurrentStateName(), "Dance");
    // The finish ragdoll switched the bone stimulation off; the dance froze it at a trace.
    for (auto& s : f.player().ragdollController->secondaryMotions) {
        EXPECT_FALSE(s->enabled());
        EXPECT_FLOAT_EQ(s->overallAmount, 0.0001f);
        EXPECT_FLOAT_EQ(s->movementMusclesAmount, 0);
    }
    // The loop above would pass without checking anything if the list were empty.
    EXPECT_FALSE(f.player().ragdollController->secondaryMotions.empty());
    float multiplier = engine::Settings().GetFloat(progress_keys::ScoreMultiplier);
    // Each pane entered overwrites the stored value, so the result depends on how far the ragdoll
    // flies. Only the lowest pane value, 2, is a firm lower bound.
    EXPECT_GE(multiplier, 2.0f) << "the ragdoll passed no pane";
}

TEST(Panes, BakeGridAndSplintersAndBreakOnce) {
    LevelFixture f(WithFinish());
    // The level has three panes, but Find returns a single object, so the size of 1 counts the
    // components on that object and not the panes of the level.
    std::vector<BreakableWindow*> panes = f.world->ActiveScene().Find("BreakableWindow")->GetComponents<BreakableWindow>();
    ASSERT_EQ(panes.size(), 1u);
    BreakableWindow& pane = *panes[0];
    // A grid of 5 by 5 cells has 6 * 6 = 36 corner points, and two triangles per cell give 5 * 5 *
    // 2 = 50 splinters.
    EXPECT_EQ(pane.vertices.size(), 36u);
    EXPECT_EQ(pane.splinters.size(), 50u);
    EXPECT_TRUE(pane.allreadyCalculated);
    EXPECT_FALSE(pane.splinterParent->activeSelf());
    auto first = pane.breakWindow();
    EXPECT_EQ(first.size(), 50u);
    EXPECT_TRUE(pane.isBroken);
    EXPECT_TRUE(pane.splinterParent->activeSelf());
    // Breaking switches off collisions of the pane's layer with itself, which is the layer the
    // splinters are put on.
    EXPECT_TRUE(engine::PhysicsWorld::Current().GetIgnoreLayerCollision(13, 13));
    auto again = pane.breakWindow();
    EXPECT_EQ(again.size(), 50u);
    EXPECT_EQ(again[0], first[0]) << "a second break builds no new splinters";
    // breakWindow asks the world to destroy the pane's components, so a frame is run before
    // checking that they are gone.
    f.world->Frame();
    EXPECT_EQ(pane.GetComponent<engine::Collider>(), nullptr);
    EXPECT_EQ(pane.GetComponent<engine::MeshRenderer>(), nullptr);
}

TEST(Panes, HealthAbsorbsImpulsesBeforeBreaking) {
    LevelFixture f(WithFinish());
    BreakableWindow& pane = *f.world->ActiveScene().Find("BreakableWindow")->GetComponent<BreakableWindow>();
    pane.health = 10;
    engine::Collision hit;
    // The health goes 10 - 4 = 6, then 6 - 6 = 0. A pane breaks on going below zero, so landing on
    // it exactly leaves the glass whole.
    for (float impulse : {4.0f, 6.0f}) {
        hit.impulse = {0, 0, impulse};
        pane.Collided(hit);
    }
    EXPECT_FLOAT_EQ(pane.health, 0);
    EXPECT_FALSE(pane.isBroken) << "health landed on exactly 0";
    // With no health left the impulse is no longer subtracted, and the next hit breaks the pane
    // whatever its strength.
    pane.Collided(hit);
    EXPECT_TRUE(pane.isBroken);
}

TEST(Panes, OnlyTheRagdollScoresAndBreaksThem) {
    struct Case {
        const char* tag;
        bool useCollision, display;
        bool scores, breaks;
    };
    // The rows switch off one condition at a time: first the display of breaking, which must not
    // affect the score, then the tag and the collision switch, either of which must block both
    // effects.
    const Case cases[] = {
        {"Ragdoll", true, true, true, true},
        {"Ragdoll", true, false, true, false},  // stays whole but still scores
        {"Player", true, true, false, false},
        {"Ragdoll", false, true, false, false},
    };
    for (const Case& c : cases) {
        // Breaking cannot be undone, so each case gets a fresh level.
        LevelFixture f(WithFinish());
        // The starting 0.5 matches no pane's multiplier, so an unchanged value proves that nothing
        // was stored.
        engine::Settings().SetFloat(progress_keys::ScoreMultiplier, 0.5f);
        BreakableWindow& pane = *f.world->ActiveScene().Find("BreakableWindow")->GetComponent<BreakableWindow>();
        pane.useCollision = c.useCollision;
        pane.displayGlassBreaking = c.display;
        engine::SceneObject& body = f.world->CreateObject("part");
        body.tag = c.tag;
        auto& collider = body.AddComponent<engine::SphereCollider>(0.1f);
        // The handler is called directly, which tests its conditions without depending on a
        // physics contact.
        pane.TriggerEntered(collider);
        EXPECT_FLOAT_EQ(engine::Settings().GetFloat(progress_keys::ScoreMultiplier), c.scores ? 2.0f : 0.5f)
            << c.tag << " " << c.useCollision << c.display;
        EXPECT_EQ(pane.isBroken, c.breaks) << c.tag << " " << c.useCollision << c.display;
    }
}

TEST(SpeedZones, TheRemoteSwitchDecidesWhetherBoostPadsExist) {
    struct Case {
        bool remote, always, present;
    };
    // A pad should exist when either the remote switch or its own alwaysEnabled is set. The slow
    // patch is added in every case and must appear regardless of both.
    for (Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        content::LevelData level = test::PlainSlope();
        content::SpeedPad pad;
        pad.z = 20;
        pad.alwaysEnabled = c.always;
        level.speedPads.push_back(pad);
        content::Box slow;
        slow.z = 40;
        level.slowPatches.push_back(slow);
        LevelFixture f(level, 7, [&](RemoteConfigsManager& r) { r.is_speed_boosts_enabled = c.remote; });
        EXPECT_EQ(f.world->Find("SpeedIncreaser") != nullptr, c.present) << c.remote << c.always;
        EXPECT_NE(f.world->Find("SpeedDecreaser"), nullptr);
    }
}

TEST(SpeedZones, ABoostMultipliesTheVelocityThenBrakesWithDragForAWhile) {
    content::LevelData level = test::PlainSlope(200);
    content::SpeedPad pad;
    pad.z = 20;
    pad.speed = 1.5f;
    pad.drag = 0.4f;
    pad.dragDuration = 1.5f;
    pad.effectDuration = 2.0f;
    pad.alwaysEnabled = true;
    level.speedPads.push_back(pad);
    LevelFixture f(level);
    test::Journal fx;
    // Stands in for a listener that draws speed lines. The events belong to the SpeedIncreaser
    // class and not to one pad, so the listener has to unsubscribe when destroyed. Destroyed must
    // not write to the journal: fx is declared after the fixture and is therefore gone before the
    // fixture is torn down.
    struct Fx : engine::Behaviour {
        test::Journal* j = nullptr;
        void FirstFrame() override {
            SpeedIncreaser::OnSpeedIncrease.Add(this, &Fx::On);
            SpeedIncreaser::OnSpeedReset.Add(this, &Fx::Off);
        }
        void Destroyed() override {
            SpeedIncreaser::OnSpeedIncrease.Remove(this, &Fx::On);
            SpeedIncreaser::OnSpeedReset.Remove(this, &Fx::Off);
        }
        void On() { j->push_back("lines on"); }
        void Off() { j->push_back("lines off"); }
    };
    f.world->CreateObject("fx").AddComponent<Fx>().j = &fx;
    SpeedIncreaser& zone = *f.world->Find("SpeedIncreaser")->GetComponent<SpeedIncreaser>();
    f.Start();
    float before = 0;
    ASSERT_TRUE(f.RunUntil([&] {
        // Updated on each check until the pad fires, so it ends up holding the last speed seen
        // before the boost.
        if (!zone.isAlreadyTriggered) before = f.riderSpeed();
        return zone.isAlreadyTriggered;
    }, 10));
    // The margin of 8% of the earlier speed leaves room for what the slope and the physics add or
    // take away between the two readings.
    EXPECT_NEAR(f.riderSpeed(), before * 1.5f, before * 0.08f);
    EXPECT_EQ(fx, test::Journal{"lines on"});
    engine::RigidBody& rb = *f.player().rb;
    struct Check {
        float at;  // seconds after the boost
        float drag;
    };
    float elapsed = 0;
    // The drag should start when the 2.0 s effect ends and last 1.5 s, until 3.5 s. The samples
    // lie 0.1 s to either side of both changes.
    for (Check c : {Check{1.9f, 0}, Check{2.1f, 0.4f}, Check{3.4f, 0.4f}, Check{3.6f, 0}}) {
        // Run takes a duration, so the time already simulated is subtracted: the second check runs
        // 2.1 - 1.9 = 0.2 s.
        f.Run(c.at - elapsed);
        elapsed = c.at;
        EXPECT_FLOAT_EQ(rb.drag, c.drag) << "at " << c.at << " s";
    }
    EXPECT_EQ(fx, (test::Journal{"lines on", "lines off"}));
}

TEST(MultiplierCube, TheRagdollEnteringItStartsTheDanceATenthOfASecondLater) {
    LevelFixture f(WithFinish());
    engine::SceneObject& cubeObject = f.world->CreateObject("MultiplierCube");
    cubeObject.transform().SetPosition({0, -10, 70});
    auto& cube = cubeObject.AddComponent<MultiplierCube>();
    engine::SceneObject& part = f.world->CreateObject("part");
    part.tag = "Ragdoll";
    auto& collider = part.AddComponent<engine::SphereCollider>(0.1f);
    // The same call that GameEndingObstacle makes, so the player is in the finish state before the
    // cube asks for the dance.
    f.player().OnPlayerTouchObstacle(true, false);  // thrown off by the finish
    cube.TriggerEntered(collider);
    cube.TriggerEntered(collider);  // a cube starts the dance once
    // The delay is 0.1 s: nothing may happen by 0.05 s, and the dance must have started by 0.15 s.
    f.Run(0.05f);
    EXPECT_FALSE(f.Saw("dance"));
    f.Run(0.1f);
    EXPECT_EQ(f.Count("dance"), 1);
    EXPECT_EQ(f.Count("win"), 1);
    // The dancer stands at the cube's height (plus the dance floor offset).
    EXPECT_NEAR(f.player().transform().position().y, -10 + 0.15f, 0.05f);
}
