#include "content/level_cameras.h"

#include "camera/camera_aim_target.h"
#include "camera/camera_manager.h"
#include "camera/final_camera_tweaker.h"
#include "content/layers.h"
#include "engine/camera/camera.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"

namespace content {

using engine::FollowSpace;
using engine::Vec3;
using engine::VirtualCamera;

namespace {

struct Framing {
    const char* name;
    engine::Transform* follow;
    FollowSpace space;
    Vec3 offset;
    engine::Transform* lookAt;
    Vec3 lookOffset;
    float fieldOfView;
    float damping;  // seconds
};

VirtualCamera& MakeCamera(engine::World& w, const Framing& f, int priority) {
    engine::SceneObject& o = w.CreateObject(f.name);
    auto& cam = o.AddComponent<VirtualCamera>();
    cam.lens.fieldOfView = f.fieldOfView;
    cam.lens.farClip = 400;
    cam.body().follow = f.follow;
    cam.body().space = f.space;
    cam.body().followOffset = f.offset;
    cam.body().damping = Vec3(f.damping);
    cam.aim().lookAt = f.lookAt;
    cam.aim().trackedObjectOffset = f.lookOffset;
    cam.SetPriority(priority);
    o.AddComponent<engine::ImpulseListener>();
    if (f.follow) o.transform().SetPosition(f.follow->position() + f.offset);
    return cam;
}

// Switches an object on when the final stretch begins. The final-approach
// camera waits switched off until then: its designer priority stands far
// above anything crashes can raise the other cameras to (each crash contact
// lifts the live camera by one), so it must not show before its trigger.
class ShowOnFinalCamera : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> target;

    void Enabled() override { FinalCameraTweaker::OnTriggeringFinalCamera.Add(this, &ShowOnFinalCamera::Show); }
    void Disabled() override { FinalCameraTweaker::OnTriggeringFinalCamera.Remove(this, &ShowOnFinalCamera::Show); }
    void Show() {
        if (target) target->SetActive(true);
    }
};

// Priority of the final-approach camera; the trigger adds 5 when it makes it live.
constexpr int kFinalApproachPriority = 1000;

}  // namespace

void BuildLevelCameras(engine::World& world, const LevelData& level, const Course& course, const RiderRig& rig) {
    engine::SceneObject& main = world.CreateObject("Main Camera");
    auto& camera = main.AddComponent<engine::Camera>();
    camera.farClip = 400;
    camera.MakeMain();
    main.transform().SetPosition(rig.root->transform().position() + Vec3(0, 3, -6));
    engine::SceneObject& lines = world.CreateObject("SpeedLines", &main.transform());
    lines.transform().SetLocalPosition({0, 0, 6});
    engine::particles::SpeedLines(lines);
    lines.SetActive(false);

    engine::SceneObject& aimObject = world.CreateObject("CameraAimTarget");
    aimObject.transform().SetPosition(rig.root->transform().position() + Vec3(0, 1, 3));
    auto& aim = aimObject.AddComponent<CameraAimTarget>();
    aim.layerMask = layers::Mask(layers::kGround);
    aim.hipOffset = 3;
    aim.groundOffset = 0.9f;
    aim.hitpoint = aimObject.transform().position().y;

    engine::Transform* root = &rig.root->transform();
    engine::Transform* hip = &rig.hipFollower->transform();
    engine::Transform* ahead = &aimObject.transform();
    // The start page looks at the rider from the front; the ride follows from
    // behind and above; the dance faces the dancer, who turns round to -z.
    VirtualCamera& start = MakeCamera(world, {"CM vcam Start", nullptr, FollowSpace::World, Vec3(0), hip, Vec3(0, 0.2f, 0), 50, 0}, 10);
    // Front and to the right, so the blend to the follower swings round the
    // rider's side instead of through the rider.
    start.transform().SetPosition(root->position() + Vec3(2.2f, 1.9f, 4.0f));
    // High enough that the road a few metres ahead shows over the rider's head:
    // an obstacle in the middle of the lane is never hidden behind the rider.
    VirtualCamera& follower = MakeCamera(world, {"CM vcam Follower", root, FollowSpace::TargetYaw, {0, 4.4f, -6.0f}, ahead, Vec3(0), 60, 0.15f}, 0);
    // Switched off until the final trigger, which raises it by 5 over a
    // priority no run of crashes reaches.
    VirtualCamera& approach = MakeCamera(world, {"CM vcam FinalApproach", root, FollowSpace::TargetYaw, {0, 4.5f, -10}, ahead, Vec3(0), 64, 0.3f}, kFinalApproachPriority);
    approach.object().SetActive(false);
    // Beside and a little behind the flying ragdoll, close on its heels (a slow
    // follow left it at the picture's edge), looking where it flies.
    VirtualCamera& finish = MakeCamera(world, {"CM vcam FinishObstacle", hip, FollowSpace::World, {7.0f, 2.4f, -3.0f}, hip, Vec3(0, -0.3f, 0.8f), 64, 0.04f}, 0);
    VirtualCamera& dance = MakeCamera(world, {"CM vcam Dance", hip, FollowSpace::World, {1.2f, 1.0f, -4.5f}, hip, Vec3(0, 0.1f, 0), 45, 0.6f}, 0);
    VirtualCamera& death = MakeCamera(world, {"CM vcam Death", hip, FollowSpace::World, {4, 3.5f, -5}, hip, Vec3(0), 55, 0.3f}, 0);
    VirtualCamera& revive = MakeCamera(world, {"CM vcam Revive", root, FollowSpace::TargetYaw, {0, 2.2f, -4.5f}, hip, Vec3(0), 55, 0.2f}, 0);

    engine::SceneObject& managerObject = world.CreateObject("CameraManager");
    auto& shake = managerObject.AddComponent<engine::ImpulseSource>();
    shake.shape.amplitude = 0.04f;
    auto& manager = managerObject.AddComponent<CameraManager>();
    for (VirtualCamera* c : {&start, &follower, &approach, &finish, &dance}) manager.virtualCameras.emplace_back(c);
    manager.deathVirtualCamera = death;
    manager.reviveCamera = revive;
    manager.SpeedFxParticles = lines;
    manager.impulseSource = shake;

    if (level.finish.present) {
        float z = level.finish.z - 30;
        engine::SceneObject& trigger = world.CreateObject("FinalCameraTweaker");
        trigger.transform().SetPosition({0, course.SurfaceHeight(z) + 2, z});
        trigger.transform().SetRotation(course.Attitude(z));
        trigger.AddComponent<engine::BoxCollider>(Vec3(30, 10, 2)).isTrigger = true;
        trigger.AddComponent<FinalCameraTweaker>();
        managerObject.AddComponent<ShowOnFinalCamera>().target = approach.object();
    }
}

}  // namespace content
