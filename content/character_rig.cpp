#include "content/character_rig.h"

#include <cmath>

#include "content/layers.h"
#include "content/rider_animations.h"
#include "core/hip_follower.h"
#include "core/player_controller.h"
#include "core/ragdoll_body_part_controller.h"
#include "core/ragdoll_controller.h"
#include "core/stay_upward_on_curve_ground.h"
#include "engine/anim/anim.h"
#include "engine/graphics/graphics.h"

namespace content {

using engine::Color;
using engine::Vec3;

const char* const kBoneNames[11] = {"Hips",         "Spine",        "Head",         "UpperArm.L",
                                    "LowerArm.L",   "UpperArm.R",   "LowerArm.R",   "UpperLeg.L",
                                    "LowerLeg.L",   "UpperLeg.R",   "LowerLeg.R"};

namespace {

const Color kShirt{0.98f, 0.42f, 0.26f, 1}, kPants{0.20f, 0.30f, 0.62f, 1}, kSkin{1.0f, 0.80f, 0.64f, 1},
    kHelmet{1.0f, 0.84f, 0.18f, 1}, kDeck{0.16f, 0.72f, 0.58f, 1}, kWheel{0.14f, 0.14f, 0.16f, 1},
    kFrame{0.90f, 0.18f, 0.32f, 1}, kSkate{0.55f, 0.30f, 0.85f, 1};

std::shared_ptr<engine::Material> Paint(Color c, const char* name) {
    auto m = std::make_shared<engine::Material>();
    m->name = name;
    m->color = c;
    m->shininess = 0.35f;
    return m;
}

// A shape that is only seen: a child with a mesh and a colour.
engine::SceneObject& Visual(engine::World& w, engine::Transform& parent, const char* name,
                            std::shared_ptr<engine::Mesh> mesh, Color c, Vec3 at,
                            engine::Quat turn = engine::rotation::Identity()) {
    engine::SceneObject& o = w.CreateObject(name, &parent);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalRotation(turn);
    o.AddComponent<engine::MeshHolder>(std::move(mesh));
    o.AddComponent<engine::MeshRenderer>(Paint(c, name));
    return o;
}

struct BoneLayout {
    const char* name;
    int parent;       // index into the bone list, -1 for the root object
    Vec3 at;          // joint position in the parent's space
    float radius;     // capsule, world units
    float length;     // capsule end to end, world units
    int axis;         // capsule axis
    Vec3 centre;      // capsule centre in the bone's space
    float mass;       // kg
    Color color;
    // Joint limits, degrees: twist about the bone's axis, swings about the other two.
    float lowTwist, highTwist, swing1, swing2;
};

// A stylised rider about 1.7 m tall. Each bone's origin is its joint.
const BoneLayout kBones[11] = {
    {"Hips", -1, {0, 0.9f, 0}, 0.14f, 0.38f, 0, {0, 0, 0}, 10.0f, kPants, 0, 0, 0, 0},
    {"Spine", 0, {0, 0.08f, 0}, 0.15f, 0.52f, 1, {0, 0.24f, 0}, 11.0f, kShirt, -15, 15, 25, 20},
    {"Head", 1, {0, 0.52f, 0}, 0.13f, 0.30f, 1, {0, 0.13f, 0}, 4.5f, kSkin, -40, 40, 35, 25},
    {"UpperArm.L", 1, {-0.2f, 0.44f, 0}, 0.06f, 0.32f, 0, {-0.15f, 0, 0}, 2.0f, kShirt, -40, 40, 70, 70},
    {"LowerArm.L", 3, {-0.3f, 0, 0}, 0.05f, 0.30f, 0, {-0.14f, 0, 0}, 1.5f, kSkin, -10, 10, 5, 80},
    {"UpperArm.R", 1, {0.2f, 0.44f, 0}, 0.06f, 0.32f, 0, {0.15f, 0, 0}, 2.0f, kShirt, -40, 40, 70, 70},
    {"LowerArm.R", 5, {0.3f, 0, 0}, 0.05f, 0.30f, 0, {0.14f, 0, 0}, 1.5f, kSkin, -10, 10, 5, 80},
    {"UpperLeg.L", 0, {-0.1f, -0.06f, 0}, 0.08f, 0.40f, 1, {0, -0.18f, 0}, 6.5f, kPants, -20, 20, 60, 30},
    {"LowerLeg.L", 7, {0, -0.36f, 0}, 0.07f, 0.38f, 1, {0, -0.19f, 0}, 4.0f, kPants, -5, 5, 70, 5},
    {"UpperLeg.R", 0, {0.1f, -0.06f, 0}, 0.08f, 0.40f, 1, {0, -0.18f, 0}, 6.5f, kPants, -20, 20, 60, 30},
    {"LowerLeg.R", 9, {0, -0.36f, 0}, 0.07f, 0.38f, 1, {0, -0.19f, 0}, 4.0f, kPants, -5, 5, 70, 5},
};

Vec3 AxisVector(int axis) { return axis == 0 ? engine::vec3::right : axis == 2 ? engine::vec3::forward : engine::vec3::up; }

engine::SceneObject& BuildSkateBoard(engine::World& w, engine::Transform& root,
                                     const std::shared_ptr<engine::PhysicsMaterial>& friction) {
    engine::SceneObject& board = w.CreateObject("SkateBoard", &root);
    board.layer = layers::kVehicles;
    board.transform().SetLocalPosition({0, 0.0f, 0});  // wheels on the ground, 10 cm below the root
    auto& collider = board.AddComponent<engine::BoxCollider>(Vec3(0.3f, 0.06f, 0.95f), Vec3(0, 0.0f, 0));
    collider.material = friction;
    auto& body = board.AddComponent<engine::RigidBody>();
    body.mass = 3;
    body.isKinematic = true;
    body.useGravity = false;
    board.AddComponent<engine::MeshHolder>(engine::Mesh::Box({0.3f, 0.04f, 0.95f}));
    board.AddComponent<engine::MeshRenderer>(Paint(kDeck, "Deck"));
    for (float z : {-0.32f, 0.32f})
        Visual(w, board.transform(), "Wheels", engine::Mesh::Cylinder(0.045f, 0.3f, 0), kWheel, {0, -0.055f, z});
    return board;
}

engine::SceneObject& BuildBicycle(engine::World& w, engine::Transform& root,
                                  const std::shared_ptr<engine::PhysicsMaterial>& friction) {
    engine::SceneObject& bike = w.CreateObject("Bicycle", &root);
    bike.layer = layers::kVehicles;
    bike.transform().SetLocalPosition({0, -0.1f, 0});  // wheels on the ground
    auto& collider = bike.AddComponent<engine::BoxCollider>(Vec3(0.12f, 0.7f, 1.5f), Vec3(0, 0.42f, 0));
    collider.material = friction;
    auto& body = bike.AddComponent<engine::RigidBody>();
    body.mass = 12;
    body.isKinematic = true;
    body.useGravity = false;
    for (float z : {-0.55f, 0.55f})
        Visual(w, bike.transform(), "Wheel", engine::Mesh::Cylinder(0.33f, 0.06f, 0), kWheel, {0, 0.34f, z});
    Visual(w, bike.transform(), "Frame", engine::Mesh::Box({0.06f, 0.06f, 1.0f}), kFrame, {0, 0.6f, 0},
           engine::rotation::Euler(-12, 0, 0));
    Visual(w, bike.transform(), "Seat post", engine::Mesh::Box({0.05f, 0.45f, 0.05f}), kFrame, {0, 0.62f, -0.2f});
    Visual(w, bike.transform(), "Fork", engine::Mesh::Box({0.05f, 0.55f, 0.05f}), kFrame, {0, 0.62f, 0.5f},
           engine::rotation::Euler(-15, 0, 0));
    Visual(w, bike.transform(), "Handlebar", engine::Mesh::Box({0.6f, 0.04f, 0.04f}), kWheel, {0, 0.95f, 0.45f});
    return bike;
}

}  // namespace

RiderRig BuildRider(engine::World& world, const LevelData& level, Vec3 position,
                    const std::shared_ptr<engine::PhysicsMaterial>& friction) {
    RiderRig rig;
    engine::SceneObject& root = world.CreateObject("Rider");
    rig.root = &root;
    root.tag = "Player";
    root.layer = layers::kRider;
    root.transform().SetPosition(position);

    // A slim capsule, so that the body's bones, not the root, are what meet obstacles.
    // The root rides 10 cm above the ground, on the capsule's bottom, so that
    // the ground rays from the root start above the ground even on a steep bank.
    auto& capsule = root.AddComponent<engine::CapsuleCollider>(0.12f, 1.7f, 1, Vec3(0, 0.75f, 0));
    capsule.material = friction;
    auto& body = root.AddComponent<engine::RigidBody>();
    body.mass = level.rider.mass;
    body.useGravity = false;  // the start of the ride switches it on
    body.angularDrag = 0;

    // Bones.
    std::vector<engine::SceneObject*> boneObjects;
    for (const BoneLayout& layout : kBones) {
        engine::Transform& parent = layout.parent < 0 ? root.transform() : boneObjects[static_cast<std::size_t>(layout.parent)]->transform();
        engine::SceneObject& bone = world.CreateObject(layout.name, &parent);
        bone.tag = "Ragdoll";
        bone.layer = layers::kBones;
        bone.transform().SetLocalPosition(layout.at);
        auto& c = bone.AddComponent<engine::CapsuleCollider>(layout.radius, layout.length, layout.axis, layout.centre);
        c.material = friction;
        auto& rb = bone.AddComponent<engine::RigidBody>();
        rb.mass = layout.mass;
        rb.isKinematic = true;
        rb.useGravity = false;
        rb.angularDrag = 0.5f;
        rb.drag = 0.05f;
        bone.AddComponent<RagdollBodyPartController>();
        if (layout.parent >= 0) {
            auto& joint = bone.AddComponent<engine::CharacterJoint>();
            joint.connectedBody = boneObjects[static_cast<std::size_t>(layout.parent)]->GetComponent<engine::RigidBody>();
            joint.anchor = Vec3(0);
            joint.axis = AxisVector(layout.axis) * (layout.centre[layout.axis] < 0 ? -1.0f : 1.0f);
            joint.swingAxis = layout.axis == 1 ? engine::vec3::right : engine::vec3::up;
            joint.lowTwistLimit = layout.lowTwist;
            joint.highTwistLimit = layout.highTwist;
            joint.swing1Limit = layout.swing1;
            joint.swing2Limit = layout.swing2;
        }
        // The visible body part.
        engine::SceneObject& look = Visual(world, bone.transform(), "Look",
                                           engine::Mesh::Capsule(layout.radius, layout.length, layout.axis, 10), layout.color,
                                           layout.centre);
        (void)look;
        boneObjects.push_back(&bone);
        rig.bones.push_back(&rb);
    }
    rig.hip = rig.bones[0];
    // A helmet, so the head reads at a glance.
    Visual(world, boneObjects[2]->transform(), "Helmet", engine::Mesh::Sphere(0.15f, 12), kHelmet, {0, 0.2f, -0.01f});

    // Vehicles.
    rig.skateBoard = &BuildSkateBoard(world, root.transform(), friction);
    rig.bicycle = &BuildBicycle(world, root.transform(), friction);
    std::vector<engine::Ref<engine::SceneObject>> skates;
    for (int leg : {8, 10}) {
        engine::SceneObject& skate = Visual(world, boneObjects[static_cast<std::size_t>(leg)]->transform(), "RollerSkate",
                                            engine::Mesh::Box({0.12f, 0.08f, 0.3f}), kSkate, {0, -0.4f, 0.05f});
        Visual(world, skate.transform(), "Wheels", engine::Mesh::Box({0.1f, 0.05f, 0.26f}), kWheel, {0, -0.06f, 0});
        skates.emplace_back(skate);
    }

    // Behaviours and the animator.
    auto& animator = root.AddComponent<engine::anim::Animator>();
    std::vector<BoneRest> rest;
    for (const BoneLayout& layout : kBones) rest.push_back({layout.name, layout.at});
    BuildRiderAnimations(animator, std::move(rest));
    for (engine::SceneObject* b : boneObjects) animator.skeleton().Map(b->name, b->transform());

    auto& ragdoll = root.AddComponent<RagdollController>();
    for (engine::RigidBody* rb : rig.bones) ragdoll.boneRigidbodies.emplace_back(rb);
    root.AddComponent<engine::anim::BoneStimulation>();

    auto& player = root.AddComponent<PlayerController>();
    rig.player = &player;
    const Rider& r = level.rider;
    player.currentVehicleType = static_cast<PlayerController::PlayerVehicleType>(r.vehicle);
    player.cameraOffset = r.cameraOffset;
    player.skateBoard = rig.skateBoard;
    player.bicycle = rig.bicycle;
    player.rollerSkates = skates;
    player.HipRigidBody = rig.hip;
    player.OnCollideObstacleMinThrowForce = r.throwMin;
    player.OnCollideObstacleMaxThrowForce = r.throwMax;
    player.AntiObstacleDuration = r.graceDuration;
    player.OnRespawnForce = r.gracePush;
    player.speed = r.speed;
    player.minXPos = r.minX;
    player.maxXPos = r.maxX;
    player.looseTimer = r.looseTimer;
    player.maxValidRespawn = r.maxValidRespawn;
    player.endLevelDanceFloorOffset = r.danceOffset;
    player.flipTime = r.flipTime;
    player.flipCurve = r.flipCurve.empty() ? engine::AnimationCurve::EaseInOut(0, 0, 1, 1)
                                           : engine::AnimationCurve(r.flipCurve);

    auto& align = root.AddComponent<StayUpwardOnCurveGround>();
    align.GroundLayerMask = layers::Mask(layers::kGround);
    align.LerpDampTime = level.alignment.lerpDampTime;
    align.MinDistanceFromGround = level.alignment.minDistance;
    align.MaxDistanceFromGround = level.alignment.maxDistance;
    align.raycastLength = level.alignment.raycastLength;
    align.raycastingLength = level.alignment.bicycleRaycastLength;

    engine::SceneObject& follower = world.CreateObject("HipFollower");
    follower.transform().SetPosition(position + Vec3(0, 1, 0));
    follower.AddComponent<HipFollower>();
    rig.hipFollower = &follower;
    return rig;
}

}  // namespace content
