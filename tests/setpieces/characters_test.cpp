// The four characters: the chosen one shows in the level, each falls,
// respawns and dances on its own build, and the rig helpers act at their moments.
#include <gtest/gtest.h>

#include "content/character_rig.h"
#include "content/characters.h"
#include "economy/progress_keys.h"
#include "engine/storage/storage.h"
#include "setpieces/animation_handler.h"
#include "setpieces/animation_player.h"
#include "setpieces/character_br_shake_controller.h"
#include "setpieces/characters_manager.h"
#include "setpieces/root_motion_off.h"
#include "setpieces/secondary_motion_activator.h"
#include "setpieces/weapon_slot.h"
#include "support/level_fixture.h"

using test::LevelFixture;

namespace {

// A configure step for the fixture that stores the character in use before the level is built.
std::function<void(RemoteConfigsManager&)> Riding(int character, bool shakeAllowed = true) {
    // Both values are captured by copy, because the fixture calls the step after Riding has
    // returned.
    return [character, shakeAllowed](RemoteConfigsManager& r) {
        r.is_br_shake_allowed = shakeAllowed;
        // A negative index writes nothing, which gives the case of a player who has never chosen a
        // character.
        if (character >= 0) engine::Save().SaveInt(progress_keys::CharacterInUse, character);
    };
}

// Names the models that can be seen, in the order of the manager's list. Tests compare the whole
// list, so a second visible model fails them just as a wrong one does. Empty slots are skipped,
// and activeInHierarchy leaves out a model whose parent is switched off.
std::vector<std::string> ShownModels() {
    std::vector<std::string> shown;
    CharactersManager* m = PlayerController::Instacne->object().GetComponentInChildren<CharactersManager>();
    for (auto& c : m->characters)
        if (c && c->activeInHierarchy()) shown.push_back(c->name);
    return shown;
}

// Puts the save point well before the obstacle: the rider passes z 12, falls at about z 50 and
// comes back at z 14, with some 36 units of free slope ahead. That leaves room to check the ride
// after the respawn before the same obstacle is met again.
content::LevelData ObstacleAfterSavePoint() {
    content::LevelData level = test::PlainSlope(160);
    // Shorter than the 1.5 s that the respawn test rides on, so the grace period is over when that
    // test looks at isAntiObstacle.
    level.rider.graceDuration = 1.0f;
    content::SavePointData a;
    a.id = 0;
    a.z = 12;
    a.spawnZ = 14;
    level.savePoints = {a};
    content::Obstacle o;
    o.z = 50;
    o.size = {12, 1.6f, 1};
    level.obstacles.push_back(o);
    return level;
}

// A short slope that ends in a win: the finish at z 58 lies just before the slope's end at 60, the
// floor drops by 3, and the pane stands 3 units past the finish, in the rider's flight path.
content::LevelData FinishFlight() {
    content::LevelData level = test::PlainSlope(60, 14);
    level.finish.present = true;
    level.finish.z = 58;
    level.finish.floorDrop = 3;
    level.rider.throwMin = 260;
    level.rider.throwMax = 300;
    content::Pane p;
    p.z = 61;
    p.height = 5;
    p.tall = 8;
    p.multiplier = 3;
    level.panes.push_back(p);
    return level;
}

}  // namespace

TEST(CharactersManager, ShowsTheStoredCharacterAndOnlyIt) {
    struct Case {
        int stored;  // -1: nothing stored
        const char* shown;
    };
    // Nothing stored and a stored 0 give the same model, so the first character is also the
    // default.
    for (Case c : {Case{-1, "Rollo"}, Case{0, "Rollo"}, Case{1, "Rarod"}, Case{2, "Viriv"}, Case{3, "Kiko"}}) {
        // Each case builds a level of its own, because the stored index has to be in place before
        // the manager picks a model.
        LevelFixture f(test::PlainSlope(), 7, Riding(c.stored));
        EXPECT_EQ(ShownModels(), std::vector<std::string>{c.shown}) << "stored " << c.stored;
    }
}

TEST(CharactersManager, AStoredIndexWithoutAModelShowsTheFirstAndSaysSo) {
    // The capture starts before the level is built, since the message about the bad index is
    // logged during the build.
    engine::LogCapture log;
    // Index 9 is past the last of the four characters. The manager falls back to the first model
    // instead of showing none.
    LevelFixture f(test::PlainSlope(), 7, Riding(9));
    EXPECT_EQ(ShownModels(), std::vector<std::string>{"Rollo"});
    EXPECT_TRUE(log.Contains("CharacterInUse"));
}

// Compares each later character's hip height with the first one's, not with each other. Two of the
// later characters may therefore stand equally high without failing here.
TEST(Characters, EachHasABuildOfItsOwnAndAName) {
    std::vector<float> hipHeights;
    for (int i = 0; i < content::kCharacterCount; ++i) {
        LevelFixture f(test::PlainSlope(), 7, Riding(i));
        hipHeights.push_back(f.player().HipRigidBody->transform().localPosition().y);
    }
    EXPECT_NEAR(hipHeights[0], 0.9f, 0.03f);  // the first rider is today's (in its idle crouch)
    for (int i = 1; i < content::kCharacterCount; ++i) EXPECT_GT(std::fabs(hipHeights[i] - hipHeights[0]), 0.05f);
    EXPECT_STREQ(content::Characters()[1].name, "Rarod");
    EXPECT_STREQ(content::Characters()[2].name, "Viriv");
}

TEST(Characters, EachFallsRespawnsAndRidesOn) {
    for (int i = 0; i < content::kCharacterCount; ++i) {
        SCOPED_TRACE(content::Characters()[static_cast<std::size_t>(i)].name);
        LevelFixture f(ObstacleAfterSavePoint(), 7, Riding(i));
        PlayerController& p = f.player();
        f.Start();
        // The fall is over when the revive page is up. Twenty seconds is a limit for a ride that
        // never gets there, not the expected time.
        ASSERT_TRUE(f.RunUntil([&] { return UIController::Instance->isRevivePageAlreadyBeingDisplayed; }, 20));
        EXPECT_EQ(f.Count("fall"), 1);
        // The respawn happens inside this call: no frame runs before the checks below. The rider
        // is already back on the vehicle and the ragdoll bones are kinematic again, so physics no
        // longer moves them.
        UIController::Instance->OnPressContiniue();
        EXPECT_EQ(f.Count("respawn"), 1);
        EXPECT_TRUE(p.isOnVehicle);
        for (auto& b : p.ragdollController->boneRigidbodies) EXPECT_TRUE(b->isKinematic);
        // The bones are back in the character's own shape, and the ride goes on down the slope.
        f.Run(1.5f);
        // 1.5 s have passed since the respawn against a grace period of 1 s, so obstacles count
        // again.
        EXPECT_FALSE(p.isAntiObstacle);
        // The respawn point is at z 14, so being past 20 means the rider has really moved on and
        // was not just put back.
        EXPECT_GT(f.riderPosition().z, 20);
        EXPECT_EQ(ShownModels().size(), 1u);
    }
}

TEST(Characters, EachDancesItsOwnDanceAtTheFinish) {
    for (int i = 0; i < content::kCharacterCount; ++i) {
        SCOPED_TRACE(content::Characters()[static_cast<std::size_t>(i)].name);
        LevelFixture f(FinishFlight(), 7, Riding(i));
        f.Start();
        // A win is needed first, because the dance is played at the finish. The name check that
        // follows runs in the frame the win was seen.
        ASSERT_TRUE(f.RunUntil([&] { return f.Saw("win"); }, 25));
        EXPECT_EQ(f.player().animator->CurrentStateName(), "Dance");
        // The dance moves the body: the head is somewhere else a little later.
        engine::Transform* head = f.player().transform().Find("Head");
        ASSERT_NE(head, nullptr);
        engine::Quat before = head->localRotation();
        engine::Vec3 hand = f.player().transform().Find("LowerArm.L")->position();
        f.Run(0.3f);
        // The dances differ, so either sign of movement is enough: the head has turned by more
        // than 1 degree, or the forearm has moved by more than 0.05. Asking for both would tie the
        // test to one dance.
        EXPECT_TRUE(engine::rotation::Angle(before, head->localRotation()) > 1 ||
                    engine::Distance(hand, f.player().transform().Find("LowerArm.L")->position()) > 0.05f);
    }
}

TEST(Characters, ThePonytailSwingsButFeedsNothingIntoTheRagdoll) {
    // The same seeded fall with the spring bones on and off: the ragdoll goes exactly the same way.
    std::vector<engine::Vec3> paths[2];
    // Largest turn of the last bone away from its rest rotation, taken over the run with the
    // spring bones on.
    float swing = 0;
    // The flag doubles as the index into paths: run 0 has the chain off, run 1 has it on. Level,
    // seed and character are the same in both, so the chain is the one difference.
    for (int allowed = 0; allowed < 2; ++allowed) {
        LevelFixture f(ObstacleAfterSavePoint(), 7, Riding(2, allowed == 1));
        auto* spring = f.player().object().GetComponentInChildren<engine::anim::SpringBone>();
        ASSERT_NE(spring, nullptr);
        EXPECT_EQ(spring->enabled(), allowed == 1);
        f.Start();
        int after = 0;
        // Runs for at most 20 s at 60 frames a second, and stops 180 frames after the rider has
        // left the vehicle. The recording thus covers the ride, the fall and three seconds of
        // tumbling.
        for (int frame = 0; frame < 60 * 20 && after < 60 * 3; ++frame) {
            f.world->Frame();
            if (!f.player().isOnVehicle) ++after;
            paths[allowed].push_back(f.player().HipRigidBody->position());
            // Before the chain has built its points there is no swing to measure.
            if (allowed && spring->PointCount() > 0) {
                engine::Transform& last = *spring->bones.back();
                swing = std::max(swing, engine::rotation::Angle(engine::rotation::Identity(), last.localRotation()));
            }
        }
        EXPECT_FALSE(f.player().isOnVehicle);
    }
    // An exact comparison, with no tolerance. The lengths must match too, so the fall has to come
    // in the same frame in both runs. Any push from the hair into the physics would make the paths
    // drift apart.
    EXPECT_EQ(paths[0], paths[1]);
    EXPECT_GT(swing, 2.0f);  // degrees: the chain did move
}

TEST(Characters, TheBreathingMovesTheBonesButFeedsNothingIntoTheRagdoll) {
    // The same seeded ride with the bone stimulation moving bones and with it
    // moving none: the obstacle is met in the same frame, the ragdoll starts
    // from the same pose (the breathing's offsets of a few degrees are not in
    // it), and it comes to rest for the revive offer.
    for (int i = 0; i < content::kCharacterCount; ++i) {
        SCOPED_TRACE(content::Characters()[static_cast<std::size_t>(i)].name);
        // Indexed by moving; -1 means that no fall has been seen yet.
        int fallFrame[2] = {-1, -1};
        std::vector<engine::Vec3> startPose[2];
        float breath = 0;
        for (int moving = 0; moving < 2; ++moving) {
            LevelFixture f(ObstacleAfterSavePoint(), 7, Riding(i));
            auto* stimulation = f.player().GetComponent<engine::anim::BoneStimulation>();
            ASSERT_NE(stimulation, nullptr);
            // The component stays in place and enabled, but has no bones to move. The two runs
            // then differ in the bone offsets alone and not in which components the rider has.
            if (!moving) stimulation->bones.clear();
            f.Start();
            for (int frame = 0; frame < 60 * 20 && !UIController::Instance->IsReviveOfferOpen(); ++frame) {
                f.world->Frame();
                // The offsets are measured during the ride only, because the test wants proof that
                // the bones were being moved before the fall.
                if (moving && f.player().isOnVehicle)
                    for (std::size_t b = 0; b < stimulation->bones.size(); ++b)
                        breath = std::max(breath, engine::rotation::Angle(engine::rotation::Identity(), stimulation->Offset(b)));
                // The frame number is set on the first sight of the fall, so the start pose is
                // taken once and in that same frame.
                if (fallFrame[moving] < 0 && f.Saw("fall")) {
                    fallFrame[moving] = frame;
                    for (auto& bone : f.player().ragdollController->boneRigidbodies)
                        startPose[moving].push_back(bone->transform().TransformPoint({0, 0.1f, 0}));
                }
            }
            EXPECT_TRUE(UIController::Instance->IsReviveOfferOpen()) << (moving ? "breathing" : "still");
        }
        EXPECT_GT(breath, 0.5f);  // degrees: the bones did move while riding
        EXPECT_EQ(fallFrame[0], fallFrame[1]);
        // Stops the test on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(startPose[0].size(), startPose[1].size());
        for (std::size_t b = 0; b < startPose[0].size(); ++b)
            EXPECT_LT(engine::Distance(startPose[0][b], startPose[1][b]), 1e-4f) << content::kBoneNames[b];
    }
}

TEST(CharacterBrShakeController, TakesTheRemoteValuesOrSwitchesTheChainOff) {
    engine::World w(test::TestOptions());
    engine::SceneObject& remote = w.CreateObject("RemoteConfigInitializer");
    auto& record = remote.AddComponent<RemoteConfigsManager>();
    record.is_br_shake_allowed = true;
    record.cindy_br_damping = 0.2f;
    record.cindy_br_elasticity = 0.3f;
    record.cindy_br_stiffness = 0.4f;
    record.cindy_br_blendweight = 0.5f;
    record.cindy_br_radius = 0.06f;
    // The hair is built while inactive, so that springBones is set before the controller wakes.
    // Switching the object on then applies the remote values at once: the checks below read them
    // with no frame in between.
    auto make = [&w] {
        engine::SceneObject& o = w.CreateObject("Hair");
        o.SetActive(false);
        auto& spring = o.AddComponent<engine::anim::SpringBone>();
        auto& shake = o.AddComponent<CharacterBrShakeController>();
        shake.springBones = spring;
        o.SetActive(true);
        return std::pair<engine::anim::SpringBone*, CharacterBrShakeController*>{&spring, &shake};
    };
    auto [tuned, c1] = make();
    EXPECT_TRUE(tuned->enabled());
    EXPECT_FLOAT_EQ(tuned->damping, 0.2f);
    EXPECT_FLOAT_EQ(tuned->elasticity, 0.3f);
    EXPECT_FLOAT_EQ(tuned->stiffness, 0.4f);
    EXPECT_FLOAT_EQ(tuned->blendWeight, 0.5f);
    EXPECT_FLOAT_EQ(tuned->radius, 0.06f);

    record.is_br_shake_allowed = false;
    // A new chain is needed, because the controller reads the record when it is switched on. The
    // record still holds 0.2 and 0.4, so 0 and 0.9 below show that nothing was copied.
    auto [off, c2] = make();
    EXPECT_FALSE(off->enabled());
    EXPECT_FLOAT_EQ(off->damping, 0.0f);  // its settings are left as they were
    EXPECT_FLOAT_EQ(off->stiffness, 0.9f);

    // Without the remote record the own default (not allowed) switches the chain off.
    w.Destroy(remote);
    // A frame runs after the destroy, so the next chain is built in a world where the record is
    // gone.
    w.Frame();
    auto [alone, c3] = make();
    EXPECT_FALSE(alone->enabled());
    EXPECT_FALSE(c3->is_br_shake_allowed);
}

TEST(RootMotionOff, RootMotionIsOffFromTheStatesEntryAndOnFromItsExit) {
    engine::World w(test::TestOptions());
    engine::SceneObject& o = w.CreateObject("Dancer");
    auto& animator = o.AddComponent<engine::anim::Animator>();
    // A clip that writes no pose. Both states share it, so the behaviour attached to Dance is what
    // tells them apart.
    auto still = engine::anim::PoseClip::Make(1, [](float, const engine::anim::Parameters&, engine::anim::Pose&) {});
    animator.AddState("Walk", still);
    animator.AddState("Dance", still).AddBehaviour<RootMotionOff>();
    animator.applyRootMotion = true;
    animator.Play("Walk");
    EXPECT_TRUE(animator.applyRootMotion);
    // Root motion is off as soon as the crossfade begins, with no frame run and the 0.2 s blend
    // still ahead.
    animator.CrossFade("Dance", 0.2f);
    EXPECT_FALSE(animator.applyRootMotion);
    // Well past the blend, to show that the end of the transition does not bring root motion back
    // while Dance goes on.
    w.RunFor(1.5f);
    EXPECT_FALSE(animator.applyRootMotion);
    animator.Play("Walk");
    EXPECT_TRUE(animator.applyRootMotion);
}

// Follows one time line on a single figure. The first frame starts Idle, the secondary motion
// comes on after its 0.5 s delay, and Dance takes over after the handler's 1 s. The checks sit
// just after each delay, at about 0.57 s and 1.07 s.
TEST(RigHelpers, PlayersHandlersAndTheActivatorActAtTheirMoments) {
    engine::World w(test::TestOptions());
    content::Figure figure = content::BuildFigure(w, nullptr, 2);
    engine::SceneObject& helpers = w.CreateObject("Helpers");
    auto& player = helpers.AddComponent<AnimationPlayer>();
    player.animator = figure.animator;
    player.animationName = "Idle";
    auto& handler = helpers.AddComponent<AnimationHandler>();
    handler.animator = figure.animator;
    handler.animationName = "Dance";
    handler.animationDelay = 1.0f;
    auto* activator = figure.root->GetComponent<SecondaryMotionActivator>();
    ASSERT_NE(activator, nullptr);
    EXPECT_FLOAT_EQ(activator->activationDelay, 0.5f);
    EXPECT_FALSE(activator->secondaryMotion->enabled());
    w.Frame();
    EXPECT_EQ(figure.animator->CurrentStateName(), "Idle");
    w.RunFor(0.55f);
    EXPECT_TRUE(activator->secondaryMotion->enabled());
    EXPECT_EQ(figure.animator->CurrentStateName(), "Idle");
    w.RunFor(0.5f);
    EXPECT_EQ(figure.animator->CurrentStateName(), "Dance");
    WeaponSlot slot;  // a plain record
    EXPECT_TRUE(slot.models.empty());
}
