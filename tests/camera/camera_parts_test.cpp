// The camera manager and its companions on small scenes, without a GL context.
#include <gtest/gtest.h>

#include "camera/camera_aim_target.h"
#include "camera/camera_controller.h"
#include "camera/camera_manager.h"
#include "camera/final_camera_tweaker.h"
#include "camera/shake_virtual_cam.h"
#include "core/events_controller.h"
#include "core/game_manager.h"
#include "core/hip_follower.h"
#include "engine/physics/physics.h"
#include "support/probe.h"
#include "track/speed_increaser.h"

using engine::VirtualCamera;
using engine::World;

namespace {

// A hub, the level state, a main camera and a manager with seven cameras.
struct CameraScene {
    World world{test::TestOptions()};
    CameraManager* manager = nullptr;
    std::vector<VirtualCamera*> cams;  // 0..4 roles, 5 death, 6 revive
    engine::SceneObject* fx = nullptr;

    CameraScene() {
        world.Assemble([&] {
            world.CreateObject("EventsController").AddComponent<EventsController>();
            world.CreateObject("GameManager").AddComponent<GameManager>();
            world.CreateObject("Main Camera").AddComponent<engine::Camera>().MakeMain();
            for (int i = 0; i < 7; ++i) {
                auto& c = world.CreateObject("cam " + std::to_string(i)).AddComponent<VirtualCamera>();
                // Camera 0 outranks the rest and is live first; the first switch then gives its
                // target 11.
                c.SetPriority(i == 0 ? 10 : 0);
                c.lens.fieldOfView = 60;
                cams.push_back(&c);
            }
            engine::SceneObject& m = world.CreateObject("CameraManager");
            auto& source = m.AddComponent<engine::ImpulseSource>();
            manager = &m.AddComponent<CameraManager>();
            // Only the first five can be chosen by index. The death and revive cameras have fields
            // of their own, so an index above 4 is out of range.
            for (int i = 0; i < 5; ++i) manager->virtualCameras.emplace_back(cams[static_cast<std::size_t>(i)]);
            manager->deathVirtualCamera = cams[5];
            manager->reviveCamera = cams[6];
            manager->impulseSource = source;
            fx = &world.CreateObject("SpeedFx");
            // Hidden at first, so that a test can see the speed event switch it on.
            fx->SetActive(false);
            manager->SpeedFxParticles = fx;
        });
        // Gives the brain a frame to settle on its live camera, which tests read straight away.
        world.Frame();
    }
    // The camera the brain has chosen by priority, as against activeVirtualCamera, which is the
    // manager's own record. Tests run a frame after a switch before comparing the two.
    VirtualCamera* Live() { return engine::CameraBrain::Of(world).LiveCamera(); }
    int Impulses() { return engine::ImpulseField::Of(world).ActiveCount(); }
};

}  // namespace

// The priorities trace the rule: camera 0 starts at 10, the start event puts camera 1 at 11,
// choosing it again makes 12, camera 3 gets 13 and the death camera 14.
TEST(CameraManager, EachSwitchGoesOnePriorityAboveTheLiveCamera) {
    CameraScene s;
    EXPECT_EQ(s.Live(), s.cams[0]);
    EXPECT_EQ(s.manager->activeVirtualCamera.get(), s.cams[0]);
    EventsController::Instance->OnStartGame.Raise();
    s.world.Frame();
    EXPECT_EQ(s.Live(), s.cams[1]);
    EXPECT_EQ(s.cams[1]->priority(), 11);
    s.manager->SwitchToSpecificCamera(1);  // the live one again: one higher, still live
    EXPECT_EQ(s.cams[1]->priority(), 12);
    // No frame passes between these two switches, yet the second still lands one above the first.
    s.manager->SwitchToSpecificCamera(3);
    s.manager->SwitchToDeathCamera();
    s.world.Frame();
    EXPECT_EQ(s.cams[3]->priority(), 13);
    EXPECT_EQ(s.cams[5]->priority(), 14);
    EXPECT_EQ(s.Live(), s.cams[5]);
    engine::LogCapture log;
    // An index out of range is logged and otherwise ignored, so the death camera stays active.
    s.manager->SwitchToSpecificCamera(9);
    EXPECT_TRUE(log.Contains("camera 9"));
    EXPECT_EQ(s.manager->activeVirtualCamera.get(), s.cams[5]);
}

TEST(CameraManager, FieldOfViewFollowsTheSpeedWithinItsRange) {
    struct Case {
        float speed, damp, fov;
    };
    // Speeds 10 to 30 map linearly to 60 to 80 degrees and are held at the ends. The view then
    // moves from 65 towards that target by damp, held to 0..1. Speed 30 with damp 0.5 gives 65 +
    // (80 - 65) * 0.5 = 72.5; damp 2 acts as 1 and damp -1 as 0.
    const Case cases[] = {{0, 1, 60},  {10, 1, 60}, {20, 1, 70}, {30, 1, 80}, {40, 1, 80},
                          {30, 0, 65}, {30, 2, 80}, {30, -1, 65}, {30, 0.5f, 72.5f}};
    for (const Case& c : cases) {
        CameraScene s;
        s.manager->minFOV = 60;
        s.manager->maxFOV = 80;
        s.manager->minSpeed = 10;
        s.manager->maxSpeed = 30;
        s.manager->FOVLerpDampTime = c.damp;
        s.cams[0]->lens.fieldOfView = 65;
        s.manager->UpdateCameraFOV(c.speed);
        EXPECT_FLOAT_EQ(s.cams[0]->lens.fieldOfView, c.fov) << "speed " << c.speed << " damp " << c.damp;
    }
}

TEST(CameraManager, TheGameEndingTweenAloneSetsTheFieldOfView) {
    CameraScene s;
    s.manager->targetFOV = 40;
    s.manager->ChangeCameraFOVDuration = 1;
    s.cams[0]->lens.fieldOfView = 70;
    EventsController::Instance->OnOPlayerReachGameEnding.Raise();
    EXPECT_TRUE(s.manager->isReachedGameEnding);
    // After the ending event the speed no longer counts. No frame has run either, so the tween has
    // not yet moved the view from 70.
    s.manager->UpdateCameraFOV(100);
    EXPECT_FLOAT_EQ(s.cams[0]->lens.fieldOfView, 70);
    s.manager->SwitchToSpecificCamera(4);  // the tween moves on to the new live camera
    // Slightly longer than the tween's 1 s, so that it has finished. Camera 4 began at 60 and must
    // still end at 40.
    s.world.RunFor(1.05f);
    EXPECT_FLOAT_EQ(s.cams[4]->lens.fieldOfView, 40);
}

// The shakes come at 0 s, 1 s and 1.55 s: the second falls inside the gate and is dropped, the
// third is past 1.5 s and goes through.
TEST(CameraManager, ShakesShareOneGateOfOneAndAHalfSeconds) {
    CameraScene s;
    s.manager->ShakeVirtualCamera();
    EXPECT_EQ(s.Impulses(), 1);
    s.world.RunFor(1.0f);
    // The first impulse has died out, so a count of 0 after the next call can only mean that the
    // call was dropped.
    EXPECT_EQ(s.Impulses(), 0);
    s.manager->ShakeVirtualCamera(3.0f);  // 1 s later: dropped
    EXPECT_EQ(s.Impulses(), 0);
    s.world.RunFor(0.55f);
    s.manager->ShakeVirtualCamera();
    EXPECT_EQ(s.Impulses(), 1);
    s.manager->SwitchToDeathCamera();
    EXPECT_FLOAT_EQ(s.manager->shakeStrength, 0.3f);
}

TEST(CameraManager, TheDeathCameraSilencesTheManagerForTwoSecondsThenItListensAgain) {
    CameraScene s;
    s.manager->SwitchToDeathCamera();
    EXPECT_FALSE(s.manager->enabled());
    SpeedIncreaser::OnSpeedIncrease.Raise();
    EXPECT_FALSE(s.fx->activeSelf()) << "a disabled manager hears no events";
    s.manager->SwitchToDeathCamera();  // a second crash within 2 s: one step higher, its own re-enable
    // Camera 0 has 10 and the first crash gave 11. Being disabled stops the manager's events, not
    // direct calls to it.
    EXPECT_EQ(s.cams[5]->priority(), 12);
    // No time passed between the two crashes, so this wait outlasts the re-enable of both.
    s.world.RunFor(2.05f);
    EXPECT_TRUE(s.manager->enabled());
    SpeedIncreaser::OnSpeedIncrease.Raise();
    EXPECT_TRUE(s.fx->activeSelf());
    SpeedIncreaser::OnSpeedReset.Raise();
    EXPECT_FALSE(s.fx->activeSelf());
    // The speed events are static and this one belongs to the hub; both kinds must be heard again
    // after the pause.
    EventsController::Instance->OnStartGame.Raise();
    EXPECT_EQ(s.manager->activeVirtualCamera.get(), s.cams[1]);
}

TEST(CameraManager, TheReviveCameraHandsBackToTheFollowerUnlessTheRideIsOver) {
    for (bool over : {false, true}) {
        CameraScene s;
        s.manager->SwitchToFollowerCamera();
        s.manager->StartSequence(s.manager->TemporarilyEnableReviveCamera());
        s.world.Frame();
        EXPECT_EQ(s.manager->activeVirtualCamera.get(), s.cams[6]);
        if (over) EventsController::Instance->OnLooseGame.Raise();
        // Outlasts the revive camera's turn. Camera 1, the follower, then takes over, unless the
        // loss raised meanwhile keeps camera 6 active.
        s.world.RunFor(3.05f);
        EXPECT_EQ(s.manager->activeVirtualCamera.get(), over ? s.cams[6] : s.cams[1]) << "over " << over;
    }
}

// The trigger answers to the tag Ragdoll, not Player, and only the first of the three bones raises
// the event.
TEST(FinalCameraTweaker, TheFirstBodyPartFiresItOnce) {
    CameraScene s;
    test::Journal heard;
    struct Listener : engine::Behaviour {
        test::Journal* j = nullptr;
        // The event is static and outlives this scene, so a handler not removed in Disabled()
        // would still be registered when later tests raise it.
        void Enabled() override { FinalCameraTweaker::OnTriggeringFinalCamera.Add(this, &Listener::Heard); }
        void Disabled() override { FinalCameraTweaker::OnTriggeringFinalCamera.Remove(this, &Listener::Heard); }
        void Heard() { j->push_back("final"); }
    };
    // Must be set before the trigger fires, because Heard() uses the journal without a null check.
    s.world.CreateObject("listener").AddComponent<Listener>().j = &heard;
    auto& trigger = s.world.CreateObject("trigger").AddComponent<FinalCameraTweaker>();
    engine::SceneObject& rider = s.world.CreateObject("rider");
    rider.tag = "Player";
    auto& riderCollider = rider.AddComponent<engine::SphereCollider>(0.2f);
    trigger.TriggerEntered(riderCollider);
    EXPECT_FALSE(trigger.isTriggered);
    for (int part = 0; part < 3; ++part) {
        engine::SceneObject& bone = s.world.CreateObject("bone");
        bone.tag = "Ragdoll";
        trigger.TriggerEntered(bone.AddComponent<engine::SphereCollider>(0.1f));
    }
    EXPECT_EQ(heard, test::Journal{"final"});
    // Camera 2 ends at 5, not at 11, so this switch does not follow the one-above rule, although
    // the manager records the camera as active.
    EXPECT_EQ(s.cams[2]->priority(), 5);
    EXPECT_EQ(s.manager->activeVirtualCamera.get(), s.cams[2]);
}

TEST(CameraAimTarget, StaysInItsBandAroundTheHip) {
    struct Case {
        float groundY;  // none: no ground at all
        bool ground;
        float expected;  // the aim height after a while, the hip at y 10
    };
    // The aim sits 0.5 above the ground but stays between 5 and 11, that is 5 below to 1 above the
    // hip at 10. Ground at 9 gives 9.5; at -20 it gives -19.5, raised to 5; at 10.8 it gives 11.3,
    // lowered to 11. No ground at all ends at the lower edge, 5.
    const Case cases[] = {{9.0f, true, 9.5f}, {-20.0f, true, 5.0f}, {10.8f, true, 11.0f}, {0, false, 5.0f}};
    for (const Case& c : cases) {
        World w(test::TestOptions());
        engine::SceneObject& hip = w.CreateObject("HipFollower");
        hip.transform().SetPosition({0, 10, 0});
        if (c.ground) {
            engine::SceneObject& g = w.CreateObject("ground");
            g.layer = 8;
            // The box is 1 thick, so its centre goes half a unit below the height wanted for its
            // top.
            g.transform().SetPosition({0, c.groundY - 0.5f, 0});
            g.AddComponent<engine::BoxCollider>(engine::Vec3(50, 1, 50));
        }
        engine::SceneObject& aimObject = w.CreateObject("aim");
        aimObject.transform().SetPosition({0, c.ground ? 40.0f : 10.0f, 0});  // rays start above any ground
        auto& aim = aimObject.AddComponent<CameraAimTarget>();
        aim.target = hip.transform();
        // The bit of layer 8, the one given to the ground above; the two must agree for the ray to
        // hit.
        aim.layerMask = 1u << 8;
        aim.groundOffset = 0.5f;
        aim.hipOffset = 2;
        aim.hitpoint = 10;
        w.RunFor(0.5f);
        if (!c.ground) {
            EXPECT_FLOAT_EQ(aim.hitpoint, 10) << "keeps its height for the first second";
        }
        // Brings the total to 2.5 s, well past the first second, so the aim without ground has had
        // time to drop from 10 to 5.
        w.RunFor(2.0f);
        EXPECT_NEAR(aim.hitpoint, c.expected, 1e-3) << "ground at " << c.groundY;
        // The hip is at z = 0, so the whole of this value is hipOffset.
        EXPECT_NEAR(aimObject.transform().position().z, 2, 1e-4);
    }
}

TEST(CustomLockCameraY, HoldsTheCameraAtItsHeight) {
    World w(test::TestOptions());
    w.CreateObject("Main Camera").AddComponent<engine::Camera>().MakeMain();
    engine::SceneObject& target = w.CreateObject("target");
    target.transform().SetPosition({0, 30, 0});
    engine::SceneObject& o = w.CreateObject("cam");
    auto& cam = o.AddComponent<VirtualCamera>();
    cam.body().follow = target.transform();
    cam.body().followOffset = {0, 3, -5};
    o.AddComponent<CustomLockCameraY>();
    w.RunFrames(3);
    // Following alone would put the camera at 30 + 3 = 33. The test sets no height, so the 10 is
    // the component's own default.
    EXPECT_FLOAT_EQ(engine::Camera::main->transform().position().y, 10);
}

TEST(CameraController, WithoutATargetItComplainsEveryStepAndStaysPut) {
    World w(test::TestOptions());
    w.CreateObject("Main Camera").AddComponent<engine::Camera>().MakeMain();
    engine::SceneObject& o = w.CreateObject("follow camera");
    o.transform().SetPosition({1, 2, 3});
    o.AddComponent<CameraController>();
    engine::LogCapture log;
    w.RunFrames(6);  // 5 physics steps
    int lines = 0;
    // Counts only error lines with exactly this text, its double space included. Five lines for
    // six frames show that the complaint belongs to the physics step, not to the frame.
    for (const auto& l : log.lines()) lines += l.error && l.text == "CameraFollow:  NO TARGET FOUND" ? 1 : 0;
    EXPECT_EQ(lines, 5);
    EXPECT_NEAR(glm::distance(o.transform().position(), engine::Vec3(1, 2, 3)), 0, 1e-6);
}
