/*
 * Builds the rider and the display figures from one table of eleven bones. The table is first
 * scaled to a character's build, then turned into a chain of bone objects, and then dressed with
 * visible parts hung on those bones. The rider also gets bodies, joints, vehicles and the
 * behaviours that use them, filled from the level's data; a figure keeps plain transforms and an
 * animator. Bones are addressed by their table index throughout, so the order of the rows is
 * shared by scaling, colouring, dressing and breathing.
 */
#include "content/character_rig.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/character_model.h"
#include "content/layers.h"
#include "content/rider_animations.h"
#include "core/hip_follower.h"
#include "core/player_controller.h"
#include "core/ragdoll_body_part_controller.h"
#include "core/ragdoll_controller.h"
#include "core/stay_upward_on_curve_ground.h"
#include "engine/anim/anim.h"
#include "engine/graphics/graphics.h"
#include "setpieces/character_br_shake_controller.h"
#include "setpieces/characters_manager.h"
#include "setpieces/secondary_motion_activator.h"

namespace content {

using engine::Color;
using engine::Vec3;

// Same names in the same order as the rows of kBones; a change to one list has to be made in the
// other.
const char* const kBoneNames[11] = {"Hips",         "Spine",        "Head",         "UpperArm.L",
                                    "LowerArm.L",   "UpperArm.R",   "LowerArm.R",   "UpperLeg.L",
                                    "LowerLeg.L",   "UpperLeg.R",   "LowerLeg.R"};

namespace {

// Fixed colours for the vehicles, the skates and the beard, which do not vary with the character's
// look.
const Color kDeck{0.16f, 0.72f, 0.58f, 1}, kWheel{0.14f, 0.14f, 0.16f, 1}, kFrame{0.90f, 0.18f, 0.32f, 1},
    kSkate{0.55f, 0.30f, 0.85f, 1}, kBeard{0.22f, 0.14f, 0.10f, 1};

// Each call makes a new material, so recolouring one object leaves the others alone.
std::shared_ptr<engine::Material> RigPaint(Color c, const char* name) {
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
    o.AddComponent<engine::MeshRenderer>(RigPaint(c, name));
    return o;
}

struct BoneLayout {
    const char* name;
    // A parent's row must come before its children's, because BuildBones looks the parent up among
    // the bones it has already made.
    int parent;       // index into the bone list, -1 for the root object
    Vec3 at;          // joint position in the parent's space
    float radius;     // capsule, world units
    float length;     // capsule end to end, world units
    // 0 is x, 1 is y and 2 is z; the value also picks the component of centre that AxisVector's
    // direction is checked against.
    int axis;         // capsule axis
    Vec3 centre;      // capsule centre in the bone's space
    float mass;       // kg
    // Joint limits, degrees: twist about the bone's axis, swings about the other two.
    float lowTwist, highTwist, swing1, swing2;
};

// A stylised rider about 1.7 m tall (the first character's build). Each
// bone's origin is its joint.
const BoneLayout kBones[11] = {
    {"Hips", -1, {0, 0.9f, 0}, 0.14f, 0.38f, 0, {0, 0, 0}, 10.0f, 0, 0, 0, 0},
    {"Spine", 0, {0, 0.08f, 0}, 0.15f, 0.52f, 1, {0, 0.24f, 0}, 11.0f, -15, 15, 25, 20},
    {"Head", 1, {0, 0.52f, 0}, 0.13f, 0.30f, 1, {0, 0.13f, 0}, 4.5f, -40, 40, 35, 25},
    {"UpperArm.L", 1, {-0.2f, 0.44f, 0}, 0.06f, 0.32f, 0, {-0.15f, 0, 0}, 2.0f, -40, 40, 70, 70},
    {"LowerArm.L", 3, {-0.3f, 0, 0}, 0.05f, 0.30f, 0, {-0.14f, 0, 0}, 1.5f, -10, 10, 5, 80},
    {"UpperArm.R", 1, {0.2f, 0.44f, 0}, 0.06f, 0.32f, 0, {0.15f, 0, 0}, 2.0f, -40, 40, 70, 70},
    {"LowerArm.R", 5, {0.3f, 0, 0}, 0.05f, 0.30f, 0, {0.14f, 0, 0}, 1.5f, -10, 10, 5, 80},
    {"UpperLeg.L", 0, {-0.1f, -0.06f, 0}, 0.08f, 0.40f, 1, {0, -0.18f, 0}, 6.5f, -20, 20, 60, 30},
    {"LowerLeg.L", 7, {0, -0.36f, 0}, 0.07f, 0.38f, 1, {0, -0.19f, 0}, 4.0f, -5, 5, 70, 5},
    {"UpperLeg.R", 0, {0.1f, -0.06f, 0}, 0.08f, 0.40f, 1, {0, -0.18f, 0}, 6.5f, -20, 20, 60, 30},
    {"LowerLeg.R", 9, {0, -0.36f, 0}, 0.07f, 0.38f, 1, {0, -0.19f, 0}, 4.0f, -5, 5, 70, 5},
};

using Layout = std::array<BoneLayout, 11>;

// The bones sized for a build: lengths by legs, torso, arms and head,
// thickness and shoulder width by width, masses by volume. The first
// character's build gives kBones exactly.
Layout Proportioned(const Build& b) {
    // The hip height set below leaves the feet at 0.10 in root space for any leg scale. The drop
    // from hips to the end of the lower leg is 0.06 + 0.36 + 0.38 = 0.80, and all three terms
    // scale with legs. Legs of 1.1 therefore put the hips at 0.98.
    Layout l;
    std::copy(std::begin(kBones), std::end(kBones), l.begin());
    auto along = [](BoneLayout& bone, float k) {
        bone.length *= k;
        bone.centre *= k;
    };
    // Hips: the feet stay 10 cm below the hip joint line's drop; legs decide the height.
    l[0].at.y = 0.10f + 0.80f * b.legs;
    l[0].radius *= b.width;
    // The hip capsule lies sideways (axis 0), so its length is part of the body's width and not of
    // its height.
    l[0].length *= b.width;
    l[0].mass *= b.width * b.width;
    l[1].at *= b.torso;
    l[1].radius *= b.width;
    along(l[1], b.torso);
    // Thickness counts twice and length once: width 1.2 with torso 1.1 gives 11 * 1.44 * 1.1,
    // about 17.4 kg.
    l[1].mass *= b.width * b.width * b.torso;
    l[2].at *= b.torso;
    l[2].radius *= b.head;
    along(l[2], b.head);
    l[2].mass *= b.head * b.head * b.head;
    for (int i : {3, 5}) {
        // The shoulder joint sits on the spine, so it moves out with the width and up with the
        // torso, not with the arm length.
        l[i].at = {l[i].at.x * b.width, l[i].at.y * b.torso, 0};
        // The elbow's position is stored on the lower arm's row but spans the upper arm, so it
        // scales with the arms. Without this the forearm would detach from a longer or shorter
        // upper arm.
        l[i + 1].at *= b.arms;
    }
    for (int i : {3, 4, 5, 6}) {
        l[i].radius *= b.width;
        along(l[i], b.arms);
        l[i].mass *= b.width * b.width * b.arms;
    }
    for (int i : {7, 9}) {
        // The leg's joint spreads with the width, while its small drop below the hips scales with
        // the legs, as the hip height formula expects.
        l[i].at = {l[i].at.x * b.width, l[i].at.y * b.legs, 0};
        l[i + 1].at *= b.legs;
    }
    for (int i : {7, 8, 9, 10}) {
        l[i].radius *= b.width;
        along(l[i], b.legs);
        l[i].mass *= b.width * b.width * b.legs;
    }
    return l;
}

// The colour of a bone's body part.
Color PartColor(const CharacterLook& look, int bone) {
    // The cases are rows of kBones: hips and legs wear the pants, 2 is the head, 4 and 6 are the
    // lower arms, and the spine and upper arms fall to the default.
    switch (bone) {
        case 0: case 7: case 8: case 9: case 10: return look.pants;
        case 2: return look.skin;
        case 4: case 6: return look.headgear == Headgear::Beanie ? look.shirt : look.skin;  // a hoodie's long sleeves
        default: return look.shirt;
    }
}

// A value other than 0 or 2 gives the y axis.
Vec3 AxisVector(int axis) { return axis == 0 ? engine::vec3::right : axis == 2 ? engine::vec3::forward : engine::vec3::up; }

engine::SceneObject& BuildSkateBoard(engine::World& w, engine::Transform& root,
                                     const std::shared_ptr<engine::PhysicsMaterial>& friction) {
    engine::SceneObject& board = w.CreateObject("SkateBoard", &root);
    board.layer = layers::kVehicles;
    board.transform().SetLocalPosition({0, 0.0f, 0});  // wheels on the ground, 10 cm below the root
    // The box reaches only 0.03 below the board's origin, while the wheels reach 0.055 + 0.045 =
    // 0.10, so the collider rides 7 cm above level ground.
    auto& collider = board.AddComponent<engine::BoxCollider>(Vec3(0.3f, 0.06f, 0.95f), Vec3(0, 0.0f, 0));
    collider.material = friction;
    auto& body = board.AddComponent<engine::RigidBody>();
    body.mass = 3;
    // While kinematic, the board is carried along by the root and forces do not move it; the mass
    // matters only once this is switched off.
    body.isKinematic = true;
    body.useGravity = false;
    board.AddComponent<engine::MeshHolder>(engine::Mesh::Box({0.3f, 0.04f, 0.95f}));
    board.AddComponent<engine::MeshRenderer>(RigPaint(kDeck, "Deck"));
    for (float z : {-0.32f, 0.32f})
        Visual(w, board.transform(), "Wheels", engine::Mesh::Cylinder(0.045f, 0.3f, 0), kWheel, {0, -0.055f, z});
    return board;
}

engine::SceneObject& BuildBicycle(engine::World& w, engine::Transform& root,
                                  const std::shared_ptr<engine::PhysicsMaterial>& friction) {
    engine::SceneObject& bike = w.CreateObject("Bicycle", &root);
    bike.layer = layers::kVehicles;
    bike.transform().SetLocalPosition({0, -0.1f, 0});  // wheels on the ground
    // The box spans 0.07 to 0.77 above the bike's origin, so its lower edge clears the bottom of
    // the wheels.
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

// The skeleton's bones under root: physical ones (kinematic bodies with
// joints, tag "Ragdoll") for a rider, plain transforms for a figure.
std::vector<engine::SceneObject*> BuildBones(engine::World& world, engine::Transform& root, const Layout& layout,
                                             const std::shared_ptr<engine::PhysicsMaterial>* friction) {
    std::vector<engine::SceneObject*> boneObjects;
    for (const BoneLayout& l : layout) {
        // Positions in the table are relative to the parent bone, so each bone is created under
        // its parent; only the hips hang directly on the root.
        engine::Transform& parent = l.parent < 0 ? root : boneObjects[static_cast<std::size_t>(l.parent)]->transform();
        engine::SceneObject& bone = world.CreateObject(l.name, &parent);
        bone.transform().SetLocalPosition(l.at);
        boneObjects.push_back(&bone);
        // A null friction pointer asks for a figure: its bones stay plain transforms with no tag,
        // collider, body or joint.
        if (!friction) continue;
        bone.tag = "Ragdoll";
        bone.layer = layers::kBones;
        auto& c = bone.AddComponent<engine::CapsuleCollider>(l.radius, l.length, l.axis, l.centre);
        c.material = *friction;
        auto& rb = bone.AddComponent<engine::RigidBody>();
        rb.mass = l.mass;
        // Bones start kinematic so that the animator can pose them; dynamic bodies would fall away
        // from the animation.
        rb.isKinematic = true;
        rb.useGravity = false;
        rb.angularDrag = 0.5f;
        rb.drag = 0.05f;
        bone.AddComponent<RagdollBodyPartController>();
        // The hips have no joint, not even to the root's body, so once the bones are dynamic the
        // ragdoll can travel apart from the root.
        if (l.parent >= 0) {
            auto& joint = bone.AddComponent<engine::CharacterJoint>();
            // The parent's body already exists here, since parents are built first.
            joint.connectedBody = boneObjects[static_cast<std::size_t>(l.parent)]->GetComponent<engine::RigidBody>();
            joint.anchor = Vec3(0);
            // The twist axis points from the joint towards the bone's far end. The left upper arm
            // has its centre at x = -0.15 and gets the axis (-1, 0, 0), the right one (1, 0, 0),
            // so the two sides mirror each other.
            joint.axis = AxisVector(l.axis) * (l.centre[l.axis] < 0 ? -1.0f : 1.0f);
            // The swing axis has to be perpendicular to the twist axis: x for upright bones, y for
            // the others.
            joint.swingAxis = l.axis == 1 ? engine::vec3::right : engine::vec3::up;
            joint.lowTwistLimit = l.lowTwist;
            joint.highTwistLimit = l.highTwist;
            joint.swing1Limit = l.swing1;
            joint.swing2Limit = l.swing2;
        }
    }
    return boneObjects;
}

// A part of a look, hung on a bone.
engine::SceneObject& Part(engine::World& w, std::vector<engine::Ref<engine::SceneObject>>& parts,
                          engine::Transform& bone, const char* name, std::shared_ptr<engine::Mesh> mesh, Color c,
                          Vec3 at, Vec3 scale = Vec3(1)) {
    engine::SceneObject& o = Visual(w, bone, name, std::move(mesh), c, at);
    o.transform().SetLocalScale(scale);
    // Recording the part here is what lets CharacterModel show and hide it; a visual made without
    // this step would stay visible for every character.
    parts.emplace_back(o);
    return o;
}

// Dresses the skeleton with a character's look: a model object under
// `parent` whose parts hang on the bones. With `hidden` the parts start
// hidden and the model inactive, for the characters manager to choose.
engine::SceneObject& Dress(engine::World& w, engine::Transform& parent, const std::vector<engine::SceneObject*>& bones,
                           const Layout& layout, const CharacterLook& look, bool hidden) {
    engine::SceneObject& model = w.CreateObject(look.name, &parent);
    std::vector<engine::Ref<engine::SceneObject>> parts;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        // The body capsules take their size from the layout passed in, so they match the bones'
        // colliders even when this look has another build.
        const BoneLayout& l = layout[i];
        Part(w, parts, bones[i]->transform(), "Look", engine::Mesh::Capsule(l.radius, l.length, l.axis, 10),
             PartColor(look, static_cast<int>(i)), l.centre);
    }
    for (int leg : {8, 10}) {
        const BoneLayout& l = layout[static_cast<std::size_t>(leg)];
        // The sole lies 1 cm above the end of the leg capsule (0.05 - 0.04), and the shift of 0.05
        // along z lets the toe reach further than the heel.
        Part(w, parts, bones[static_cast<std::size_t>(leg)]->transform(), "Shoe",
             engine::Mesh::Box({l.radius * 1.9f, 0.08f, 0.24f}), look.shoes, {0, -l.length + 0.05f, 0.05f});
    }
    engine::Transform& head = bones[2]->transform();
    // Headgear scales with the look's own head, unlike the body capsules above.
    const float h = look.build.head;
    // The look's hair colour also paints the helmet and the beanie.
    switch (look.headgear) {
        case Headgear::Helmet:
            Part(w, parts, head, "Helmet", engine::Mesh::Sphere(0.15f * h, 12), look.hair, {0, 0.2f * h, -0.01f * h});
            break;
        case Headgear::Beanie:
            Part(w, parts, head, "Beanie", engine::Mesh::Sphere(0.145f * h, 12), look.hair, {0, 0.2f * h, -0.005f},
                 {1, 0.72f, 1});
            Part(w, parts, head, "Pompom", engine::Mesh::Sphere(0.05f * h, 8), {0.96f, 0.96f, 0.96f, 1},
                 {0, 0.31f * h, 0});
            Part(w, parts, head, "Beard", engine::Mesh::Sphere(0.1f * h, 10), kBeard, {0, 0.06f * h, 0.05f * h},
                 {1.1f, 0.8f, 0.9f});
            break;
        case Headgear::Afro:
            Part(w, parts, head, "Afro", engine::Mesh::Sphere(0.21f * h, 14), look.hair, {0, 0.2f * h, -0.03f * h});
            break;
        case Headgear::Ponytail: {
            Part(w, parts, head, "Hair", engine::Mesh::Sphere(0.14f * h, 12), look.hair, {0, 0.16f * h, -0.015f * h},
                 {1, 1.02f, 1.05f});
            // The ponytail: a chain of links from the crown down the back,
            // swung by the spring bones; it has no body, so no force of it
            // ever reaches the ragdoll.
            auto& spring = model.AddComponent<engine::anim::SpringBone>();
            // Each link becomes the parent of the next, so turning one link carries all those
            // below it.
            engine::Transform* link = &head;
            for (int k = 0; k < 5; ++k) {
                engine::SceneObject& o = w.CreateObject("Ponytail", link);
                // The first link is placed on the head and scales with it; the later ones keep a
                // fixed step from the link before.
                o.transform().SetLocalPosition(k == 0 ? Vec3(0, 0.22f * h, -0.11f * h) : Vec3(0, -0.1f, -0.03f));
                // The radius shrinks from 0.068 at the crown to 0.040 at the fifth link.
                float r = 0.068f - 0.007f * static_cast<float>(k);
                Part(w, parts, o.transform(), "Lock", engine::Mesh::Sphere(r, 8), look.hair, {0, -0.04f, -0.012f},
                     {1, 1.5f, 1});
                spring.bones.emplace_back(o.transform());
                link = &o.transform();
            }
            // Repeats the step between links, so the last link has an end to swing as the others
            // do.
            spring.endOffset = {0, -0.1f, -0.03f};
            engine::SceneObject& skull = w.CreateObject("HeadCollider", &head);
            skull.transform().SetLocalPosition({0, 0.13f * h, 0});
            engine::SceneObject& back = w.CreateObject("BackCollider", &bones[1]->transform());
            back.transform().SetLocalPosition({0, 0.3f * look.build.torso, -0.02f});
            // Plain transforms with a radius, not physics colliders. The radii are those of the
            // head and spine capsules for this look's build, and both points follow their bones.
            spring.colliders = {{skull.transform(), 0.13f * h}, {back.transform(), 0.15f * look.build.width}};
            auto& shake = model.AddComponent<CharacterBrShakeController>();
            shake.springBones = spring;
            break;
        }
    }
    auto& cm = model.AddComponent<CharacterModel>();
    cm.parts = parts;
    if (hidden) {
        // The parts are children of the bones, so deactivating the model object would not by
        // itself hide them through the hierarchy.
        for (auto& p : parts) p->SetActive(false);
        model.SetActive(false);
    }
    return model;
}

// The breathing of a standing or riding body: chest, head and shoulders.
void Breathe(engine::anim::BoneStimulation& s, const std::vector<engine::SceneObject*>& bones) {
    // The head turns against the chest that carries it, which offsets part of the chest's motion,
    // and the two shoulders turn in opposite directions about z.
    s.bones = {{bones[1]->transform(), {2.0f, 0, 0}, 0.3f, 0.4f},
               {bones[2]->transform(), {-1.2f, 0, 0}, 0.8f, 0},
               {bones[3]->transform(), {0, 0, 2.5f}, 0.3f, 0},
               {bones[5]->transform(), {0, 0, -2.5f}, 0.3f, 0}};
}

}  // namespace

RiderRig BuildRider(engine::World& world, const LevelData& level, Vec3 position,
                    const std::shared_ptr<engine::PhysicsMaterial>& friction, int characterInUse) {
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
    // The capsule runs from 0.75 - 0.85 = -0.10 up to 1.60 in root space, which gives the 10 cm
    // between the root and the ground.
    capsule.material = friction;
    auto& body = root.AddComponent<engine::RigidBody>();
    body.mass = level.rider.mass;
    body.useGravity = false;  // the start of the ride switches it on
    body.angularDrag = 0;

    // The bones, sized for the character in use, and every character's look on them.
    const CharacterLook& inUse = CharacterAt(characterInUse);
    // One layout feeds the bodies, the looks, the skates and the animator's rest pose. They have
    // to agree, or the visible body and its joints would drift apart.
    const Layout layout = Proportioned(inUse.build);
    std::vector<engine::SceneObject*> boneObjects = BuildBones(world, root.transform(), layout, &friction);
    // The list keeps the table's order, which is why the first entry is the hip.
    for (engine::SceneObject* b : boneObjects) rig.bones.push_back(b->GetComponent<engine::RigidBody>());
    rig.hip = rig.bones[0];
    engine::SceneObject& models = world.CreateObject("Characters", &root.transform());
    auto& manager = models.AddComponent<CharactersManager>();
    for (const CharacterLook& look : Characters()) {
        // Every look starts hidden, the one in use included; showing one is left to the characters
        // manager, whose list follows the order of Characters().
        engine::SceneObject& model = Dress(world, models.transform(), boneObjects, layout, look, true);
        manager.characters.emplace_back(model);
        rig.models.push_back(&model);
    }

    // Vehicles.
    rig.skateBoard = &BuildSkateBoard(world, root.transform(), friction);
    rig.bicycle = &BuildBicycle(world, root.transform(), friction);
    std::vector<engine::Ref<engine::SceneObject>> skates;
    for (int leg : {8, 10}) {
        // Measured from the knee, so the skates follow the scaled leg: a lower leg of 0.38 puts
        // them at 0.40.
        float drop = layout[static_cast<std::size_t>(leg)].length + 0.02f;
        engine::SceneObject& skate = Visual(world, boneObjects[static_cast<std::size_t>(leg)]->transform(), "RollerSkate",
                                            engine::Mesh::Box({0.12f, 0.08f, 0.3f}), kSkate, {0, -drop, 0.05f});
        Visual(world, skate.transform(), "Wheels", engine::Mesh::Box({0.1f, 0.05f, 0.26f}), kWheel, {0, -0.06f, 0});
        // Skates hang on the leg bones but are not in any model's parts, so changing the character
        // leaves them as they are.
        skates.emplace_back(skate);
    }

    // Behaviours and the animator.
    auto& animator = root.AddComponent<engine::anim::Animator>();
    std::vector<BoneRest> rest;
    // The rest positions come from the scaled layout, not from kBones, so the animations start
    // from this character's real joints.
    for (const BoneLayout& l : layout) rest.push_back({l.name, l.at});
    BuildRiderAnimations(animator, std::move(rest), inUse.dance);
    // Bones are mapped by object name, so renaming a bone in the table alone would break its link
    // to animations that use the old name.
    for (engine::SceneObject* b : boneObjects) animator.skeleton().Map(b->name, b->transform());

    auto& ragdoll = root.AddComponent<RagdollController>();
    for (engine::RigidBody* rb : rig.bones) ragdoll.boneRigidbodies.emplace_back(rb);
    auto& stimulation = root.AddComponent<engine::anim::BoneStimulation>();
    Breathe(stimulation, boneObjects);
    root.AddComponent<SecondaryMotionActivator>().secondaryMotion = stimulation;

    auto& player = root.AddComponent<PlayerController>();
    rig.player = &player;
    const Rider& r = level.rider;
    // A plain cast without a check: the level's vehicle number has to match the order of
    // PlayerVehicleType.
    player.currentVehicleType = static_cast<PlayerController::PlayerVehicleType>(r.vehicle);
    player.cameraOffset = r.cameraOffset;
    // All three vehicles are built and handed over whichever type the level chose.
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
    // A level without flip keys gets an ease from 0 to 1 over a curve time of 0 to 1.
    player.flipCurve = r.flipCurve.empty() ? engine::AnimationCurve::EaseInOut(0, 0, 1, 1)
                                           : engine::AnimationCurve(r.flipCurve);

    auto& align = root.AddComponent<StayUpwardOnCurveGround>();
    // Restricts the rays to the ground layer, so the rider's root, bones and vehicles are not
    // taken for ground.
    align.GroundLayerMask = layers::Mask(layers::kGround);
    align.LerpDampTime = level.alignment.lerpDampTime;
    align.MinDistanceFromGround = level.alignment.minDistance;
    align.MaxDistanceFromGround = level.alignment.maxDistance;
    align.raycastLength = level.alignment.raycastLength;
    align.raycastingLength = level.alignment.bicycleRaycastLength;

    // Created without a parent, so it does not inherit the root's movement or rotation; it starts
    // 1 unit above the rider's position.
    engine::SceneObject& follower = world.CreateObject("HipFollower");
    follower.transform().SetPosition(position + Vec3(0, 1, 0));
    follower.AddComponent<HipFollower>();
    rig.hipFollower = &follower;
    return rig;
}

Figure BuildFigure(engine::World& world, engine::Transform* parent, int character) {
    const CharacterLook& look = CharacterAt(character);
    const Layout layout = Proportioned(look.build);
    engine::SceneObject& root = world.CreateObject(std::string(look.name) + " figure", parent);
    // With no friction material the bones get no physics, so only the animator and the bone
    // stimulation move the figure.
    std::vector<engine::SceneObject*> bones = BuildBones(world, root.transform(), layout, nullptr);
    Figure f;
    f.root = &root;
    // Not hidden: a figure has a single look and no characters manager to switch it on.
    f.model = &Dress(world, root.transform(), bones, layout, look, false);
    auto& animator = root.AddComponent<engine::anim::Animator>();
    std::vector<BoneRest> rest;
    for (const BoneLayout& l : layout) rest.push_back({l.name, l.at});
    BuildFigureAnimations(animator, std::move(rest), look.dance);
    for (engine::SceneObject* b : bones) animator.skeleton().Map(b->name, b->transform());
    f.animator = &animator;
    auto& stimulation = root.AddComponent<engine::anim::BoneStimulation>();
    stimulation.SetEnabled(false);  // its activator switches it on
    Breathe(stimulation, bones);
    root.AddComponent<SecondaryMotionActivator>().secondaryMotion = stimulation;
    // Sums the joint heights up to the head and adds the head capsule's full length, measured from
    // the root's origin; the first build gives 0.9 + 0.08 + 0.52 + 0.30 = 1.80.
    f.height = layout[0].at.y + layout[1].at.y + layout[2].at.y + layout[2].length;
    return f;
}

}  // namespace content
