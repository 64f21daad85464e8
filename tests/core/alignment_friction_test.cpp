// Ground alignment and the friction of each phase of the ride.
#include <gtest/gtest.h>

#include "camera/final_camera_tweaker.h"
#include "core/physicmaterial_controller.h"
#include "core/stay_upward_on_curve_ground.h"
#include "support/level_fixture.h"

using test::LevelFixture;

TEST(Alignment, OneStepClosesLerpDampTimeOfTheTilt) {
    struct Case {
        float lerpDampTime;
        float degreesLeft;  // of a 20° tilt after one physics step
    };
    for (Case c : {Case{0.5f, 10}, Case{1.0f, 0}, Case{2.0f, 0}, Case{0.0f, 20}, Case{-1.0f, 20}}) {
        content::LevelData level = test::PlainSlope(60, 0);
        level.alignment.lerpDampTime = c.lerpDampTime;
        level.rider.vehicle = content::Vehicle::RollerSkate;  // the plain variant
        LevelFixture f(level);  // one frame, no step yet
        f.player().transform().SetRotation(engine::rotation::Euler(0, 0, 20));
        f.world->Frame();  // one physics step
        float left = engine::rotation::Angle(f.player().transform().rotation(), engine::rotation::Identity());
        EXPECT_NEAR(left, c.degreesLeft, 0.5f) << "LerpDampTime " << c.lerpDampTime;
    }
}

TEST(Alignment, TheInAirBlendFollowsTheHeightAboveTheGround) {
    content::LevelData level = test::PlainSlope(60, 0);
    level.rider.vehicle = content::Vehicle::RollerSkate;
    level.alignment.minDistance = 0.1f;  // the root rides 0.1 above the ground
    level.alignment.maxDistance = 2.1f;
    LevelFixture f(level);
    StayUpwardOnCurveGround& align = *StayUpwardOnCurveGround::instance;
    // Standing on the ground the blend settles near 0.
    f.Run(1.0f);
    EXPECT_NEAR(f.player().animator->GetFloat("DistanceFromGroundBlendValue"), 0.0f, 0.05f);
    // One metre up: each step closes a fifth of the gap toward 0.5.
    align.UpdateAnimatorBlendDistanceFromGround(1.1f);
    EXPECT_NEAR(f.player().animator->GetFloat("DistanceFromGroundBlendValue"), 0.1f, 0.02f);
    // After the final-camera trigger, a lost ground blends toward height 0.5, not the in-air value.
    FinalCameraTweaker::OnTriggeringFinalCamera.Raise();
    EXPECT_FALSE(align.isInAirAnimationEnabled);
}

TEST(Friction, EachPhaseWritesBothFrictionsOfTheSharedMaterial) {
    content::LevelData level = test::PlainSlope();
    level.friction = {0.4f, 0.02f, 0.9f, 0.3f};
    LevelFixture f(level);
    auto& control = *f.world->Find("PhysicmaterialController")->GetComponent<PhysicmaterialController>();
    engine::PhysicsMaterial& m = *control.physicMaterial;
    EXPECT_FLOAT_EQ(m.dynamicFriction, 0.4f);  // untouched until the start
    struct Step {
        engine::Event EventsController::*event;
        float friction;
    };
    for (Step s : {Step{&EventsController::OnStartGame, 0.02f}, Step{&EventsController::OnPlayerTouchObstacles, 0.9f},
                   Step{&EventsController::OnPlayerRespawn, 0.02f},
                   Step{&EventsController::OnOPlayerReachGameEnding, 0.3f}}) {
        (f.hub().*s.event).Raise();
        EXPECT_FLOAT_EQ(m.staticFriction, s.friction);
        EXPECT_FLOAT_EQ(m.dynamicFriction, s.friction);
    }
    // The rider's capsule, its bones and its vehicles share that one material.
    EXPECT_EQ(f.player().GetComponent<engine::Collider>()->material.get(), &m);
    EXPECT_EQ(f.player().HipRigidBody->GetComponent<engine::Collider>()->material.get(), &m);
    EXPECT_EQ(f.player().skateBoard->GetComponent<engine::Collider>()->material.get(), &m);
}

TEST(Alignment, WithoutGroundTheBicycleEasesUprightAtHalfRateAndTheBlendHolds) {
    content::LevelData level = test::PlainSlope(60, 0);
    level.rider.vehicle = content::Vehicle::Bicycle;
    level.alignment.bicycleRaycastLength = 5;
    LevelFixture f(level);
    PlayerController& p = f.player();
    p.animator->SetFloat("DistanceFromGroundBlendValue", 0.3f);
    // Ten metres above the course: out of the bicycle's five-metre ray.
    p.transform().SetPosition(p.transform().position() + engine::Vec3(0, 10, 0));
    p.transform().SetRotation(engine::rotation::Euler(0, 0, 20));
    f.world->Frame();  // one step: a quarter of the way (0.5 × 0.5)
    float left = engine::rotation::Angle(p.transform().rotation(), engine::rotation::Identity());
    EXPECT_NEAR(left, 15, 0.6f);
    EXPECT_FLOAT_EQ(p.animator->GetFloat("DistanceFromGroundBlendValue"), 0.3f);
}

TEST(Alignment, TheSkateboardWaitsAQuarterSecondInTheAirBeforeEasingUpright) {
    content::LevelData level = test::PlainSlope(60, 0);
    level.rider.vehicle = content::Vehicle::SkateBoard;
    level.alignment.raycastLength = 5;
    LevelFixture f(level);
    PlayerController& p = f.player();
    p.transform().SetPosition(p.transform().position() + engine::Vec3(0, 10, 0));
    p.transform().SetRotation(engine::rotation::Euler(0, 0, 20));
    f.Run(0.2f);  // under 0.25 s without ground: only the blend moves
    EXPECT_NEAR(engine::rotation::Angle(p.transform().rotation(), engine::rotation::Identity()), 20, 0.05f);
    EXPECT_GT(p.animator->GetFloat("DistanceFromGroundBlendValue"), 0.0f);
    EXPECT_FLOAT_EQ(StayUpwardOnCurveGround::instance->distanceFromground, 10);
    f.Run(0.3f);
    EXPECT_LT(engine::rotation::Angle(p.transform().rotation(), engine::rotation::Identity()), 19.0f);
}
