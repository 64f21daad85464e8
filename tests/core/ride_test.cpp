// Riding: the start, steering inside the lane, gathering speed downhill.
#include <gtest/gtest.h>

#include "core/stay_upward_on_curve_ground.h"
#include "support/level_fixture.h"

using test::LevelFixture;
using Vehicle = PlayerController::PlayerVehicleType;

TEST(Ride, TheStartShowsTheLevelsVehicleAndLetsGravityPull) {
    struct Case {
        content::Vehicle vehicle;
        const char* riding;
    };
    // The skateboard goes through a start animation first, while the other two go straight to
    // their movement state.
    for (Case c : {Case{content::Vehicle::SkateBoard, "SkateBoard - Start"},
                   Case{content::Vehicle::RollerSkate, "RollerSkate - Movement"},
                   Case{content::Vehicle::Bicycle, "Bicycle - Movement"}}) {
        content::LevelData level = test::PlainSlope();
        level.rider.vehicle = c.vehicle;
        LevelFixture f(level);
        PlayerController& p = f.player();
        EXPECT_EQ(p.skateBoard->activeSelf(), c.vehicle == content::Vehicle::SkateBoard);
        EXPECT_EQ(p.bicycle->activeSelf(), c.vehicle == content::Vehicle::Bicycle);
        EXPECT_EQ(p.rollerSkates[0]->activeSelf(), c.vehicle == content::Vehicle::RollerSkate);
        EXPECT_TRUE(p.isOnVehicle);
        EXPECT_EQ(std::string(p.animator->CurrentStateName()),
                  std::string(PlayerController::VehicleName(p.currentVehicleType)) + " - Idle");
        // Before the start the rider waits where it was placed.
        engine::Vec3 before = f.riderPosition();
        // The slope would carry the rider off within this second if gravity already pulled, so
        // staying within 0.05 shows that the start is what lets it go.
        f.Run(1.0f);
        EXPECT_NEAR(glm::distance(before, f.riderPosition()), 0, 0.05f);

        f.Start();
        EXPECT_TRUE(p.rb->useGravity);
        EXPECT_EQ(p.animator->CurrentStateName(), c.riding);
        f.Run(3.0f);
        EXPECT_GT(f.riderPosition().z, before.z + 5) << "it rolls downhill";
        EXPECT_TRUE(p.isOnVehicle) << "a plain slope throws nobody off";
    }
}

TEST(Ride, GathersSpeedDownhillAndStaysUprightOnTheSurface) {
    LevelFixture f(test::PlainSlope(160, 12));
    f.Start();
    float last = 0;
    for (int second = 1; second <= 5; ++second) {
        f.Run(1.0f);
        float v = f.riderSpeed();
        // Each second is compared with the one before, so a rider that reaches a steady speed or
        // brakes fails here, even if the final speed would do.
        EXPECT_GT(v, last) << "at " << second << " s";
        last = v;
        engine::Vec3 up = f.player().transform().up();
        // The expected direction is the world's up turned by the 12° of the slope. 0.97 is the
        // cosine of about 14°, the widest angle allowed between it and the rider's up.
        EXPECT_GT(glm::dot(up, engine::rotation::AngleAxis(12, engine::vec3::right) * engine::vec3::up), 0.97f);
    }
    // Five seconds at about 2 m/s² would give some 10 m/s without friction; 7 leaves room for the
    // losses.
    EXPECT_GT(last, 7.0f);  // about 2 m/s² on a 12° slope
    EXPECT_LT(last, 30.0f);
    EXPECT_TRUE(f.player().isOnVehicle);
}

TEST(Ride, SteeringMapsThePointerIntoTheLane) {
    struct Case {
        float share;
        float minX, maxX;
        float expected;
    };
    // The target is minX + share × (maxX - minX). For a share of 0.1 in the lane from -3 to 5 that
    // is -3 + 0.1 × 8 = -2.2.
    const Case cases[] = {
        {0.0f, -5, 5, -5}, {0.5f, -5, 5, 0}, {1.0f, -5, 5, 5}, {0.25f, -5, 5, -2.5f},
        // Lanes off centre: the screen's width spans the lane all the same.
        {0.0f, -3, 5, -3}, {0.1f, -3, 5, -2.2f}, {0.5f, -3, 5, 1}, {1.0f, -3, 5, 5},
        {0.0f, 1, 5, 1}, {0.5f, 1, 5, 3}, {1.0f, 1, 5, 5},
    };
    for (const Case& c : cases) {
        content::LevelData level = test::PlainSlope();
        level.rider.minX = c.minX;
        level.rider.maxX = c.maxX;
        LevelFixture f(level);
        f.PointAt(c.share);
        f.world->Frame();
        f.world->Frame();
        // The target is checked first and the position after two seconds, which tells a wrong
        // mapping from a rider that does not get there.
        EXPECT_NEAR(f.player().targetPos.x, c.expected, 1e-4) << "share " << c.share;
        f.Run(2.0f);
        EXPECT_NEAR(f.riderPosition().x, c.expected, 0.05f) << "share " << c.share;
    }
}

TEST(Ride, OnePhysicsStepClosesSpeedTimesStepOfTheGap) {
    struct Case {
        float speed;
        float x;  // after the first step toward x = 5, from 0
    };
    // With a step of 0.02 s the share closed is speed × 0.02. Speed 50 gives 1 and lands on 5 at
    // once, 10 gives 0.2 and so 0.2 × 5 = 1, and 0 leaves the rider in place.
    for (Case c : {Case{50, 5.0f}, Case{0, 0.0f}, Case{10, 1.0f}}) {
        content::LevelData level = test::PlainSlope();
        level.rider.speed = c.speed;
        LevelFixture f(level);  // one frame has run: no physics step yet
        f.PointAt(1.0f);
        f.world->Frame();  // the first 0.02 s step
        EXPECT_NEAR(f.riderPosition().x, c.x, 1e-3) << "speed " << c.speed;
    }
}

TEST(Ride, TheFlipTurnsTheRiderOnceAndHandsBackTheAlignment) {
    LevelFixture f(test::PlainSlope());
    f.Start();
    f.Run(0.5f);
    auto* align = StayUpwardOnCurveGround::instance.get();
    ASSERT_NE(align, nullptr);
    f.Press(engine::Key::F);
    f.world->Frame();
    EXPECT_TRUE(f.player().isFlipping);
    // The alignment turns the rider upright in the physics steps, which would work against the
    // flip, so it has to be off until the flip ends.
    EXPECT_FALSE(align->enabled());
    f.Run(0.3f);
    f.Press(engine::Key::F);  // a second press during the flip starts nothing
    f.world->Frame();
    EXPECT_TRUE(f.player().isFlipping);
    // About 1.1 s have now passed since the first press. The flip has to be over by then, counted
    // from that press and not from the second.
    f.Run(0.8f);
    EXPECT_FALSE(f.player().isFlipping);
    EXPECT_TRUE(align->enabled());
}
