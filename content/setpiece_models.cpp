/*
 * Builds the set pieces as objects in a World, or as bare meshes for the caller to show.
 * MeshBuilder merges painted primitives into one mesh, and ShowPainted hangs that mesh and a white
 * material on an object, so a still model needs a single object. Parts that move by themselves are
 * child objects: Spinner makes rotors, and BuildThrower makes arms that its Animator poses by
 * name. BuildHelicopter combines both. Nothing is cached here, so each call builds new meshes.
 */
#include "content/setpiece_models.h"

#include <cmath>

#include "content/scene_parts.h"
#include "engine/anim/anim.h"
#include "setpieces/global_smooth_rotation.h"
#include "setpieces/wing_rotation.h"

namespace content::models {

using engine::Color;
using engine::Mesh;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;
namespace rotation = engine::rotation;

// Copies the part in after scaling, turning and moving it, in that order, so the scale acts along
// the part's own axes. The colour comes before turn and scale here, while the Add calls in
// scenery_models.cpp pass it last.
MeshBuilder& MeshBuilder::Add(const Mesh& part, Vec3 at, Color color, Quat turn, Vec3 scale) {
    // Must be read before the vertices are appended. With 24 vertices already present, a part's
    // triangle 0, 1, 2 becomes 24, 25, 26.
    auto base = static_cast<std::uint32_t>(mesh_->vertices.size());
    bool normals = part.normals.size() == part.vertices.size();
    for (std::size_t i = 0; i < part.vertices.size(); ++i) {
        mesh_->vertices.push_back(at + turn * (part.vertices[i] * scale));
        // Normals are divided by the scale, where positions are multiplied, to stay perpendicular
        // to a stretched surface; a scale of zero on any axis would break this. A part without one
        // normal per vertex gets normals pointing up.
        Vec3 n = normals ? turn * glm::normalize(part.normals[i] / scale) : Vec3(0, 1, 0);
        mesh_->normals.push_back(n);
        mesh_->colors.push_back(color);
    }
    for (std::uint32_t t : part.triangles) mesh_->triangles.push_back(base + t);
    return *this;
}

// Hands the mesh over and starts an empty one, so later Add calls cannot change what was returned.
// A second Build straight after gives an empty mesh.
std::shared_ptr<Mesh> MeshBuilder::Build() {
    auto out = mesh_;
    mesh_ = std::make_shared<Mesh>();
    return out;
}

void ShowPainted(SceneObject& o, std::shared_ptr<Mesh> mesh, const std::string& name, bool unlit, bool castShadows) {
    // White, so that the colours stored in the vertices decide what is seen.
    auto material = Paint({1, 1, 1, 1}, name);
    material->unlit = unlit;
    material->shininess = 0.25f;
    o.AddComponent<engine::MeshHolder>(std::move(mesh));
    o.AddComponent<engine::MeshRenderer>(std::move(material)).castShadows = castShadows;
}

namespace {

Quat Turn(float x, float y, float z) { return rotation::Euler(x, y, z); }

const Color kHeliBody{0.95f, 0.55f, 0.1f, 1};
const Color kDark{0.15f, 0.16f, 0.2f, 1};
const Color kGlassBlue{0.35f, 0.6f, 0.85f, 1};
const Color kWhite{0.95f, 0.95f, 0.95f, 1};

// Two crossed bars lying flat in the x-z plane with an upright hub. Callers that need another
// plane turn the object afterwards, as the tail rotor and the propeller do.
std::shared_ptr<Mesh> RotorMesh(float length, float width) {
    MeshBuilder b;
    b.Add(*Mesh::Box({length, 0.06f, width}), {0, 0, 0}, kDark);
    b.Add(*Mesh::Box({width, 0.06f, length}), {0, 0, 0}, kDark);
    b.Add(*Mesh::Cylinder(0.18f, 0.25f), {0, 0, 0}, kDark);
    return b.Build();
}

// Returns the new child so that the caller can still tilt it; position, mesh and spin are already
// set.
SceneObject& Spinner(engine::World& w, engine::Transform& parent, const char* name, Vec3 at, Vec3 axis, float speed,
                     std::shared_ptr<Mesh> mesh) {
    SceneObject& o = w.CreateObject(name, &parent);
    o.transform().SetLocalPosition(at);
    ShowPainted(o, std::move(mesh), name);
    auto& spin = o.AddComponent<WingRotation>();
    spin.rotationAxis = axis;
    spin.rotationSpeed = speed;
    return o;
}

}  // namespace

// The clips find the arms by the names "ArmL" and "ArmR", so a rename must be made in the objects
// and in both clips.
engine::SceneObject& BuildThrower(engine::World& world, engine::Transform* parent) {
    SceneObject& thrower = world.CreateObject("Thrower", parent);
    MeshBuilder body;
    body.Add(*Mesh::Capsule(0.28f, 1.0f), {0, 0.5f, 0}, {0.2f, 0.45f, 0.8f, 1});   // torso
    body.Add(*Mesh::Sphere(0.22f), {0, 1.2f, 0}, {0.95f, 0.78f, 0.62f, 1});        // head
    body.Add(*Mesh::Box({0.48f, 0.12f, 0.48f}), {0, 1.38f, 0}, {0.9f, 0.15f, 0.15f, 1});  // cap
    ShowPainted(thrower, body.Build(), "Thrower");
    for (float side : {-1.0f, 1.0f}) {
        SceneObject& arm = world.CreateObject(side < 0 ? "ArmL" : "ArmR", &thrower.transform());
        arm.transform().SetLocalPosition({side * 0.36f, 0.9f, 0});
        MeshBuilder m;
        // The arm hangs below its object's origin, which sits at the shoulder, so rotating the
        // object swings the arm from there.
        m.Add(*Mesh::Capsule(0.09f, 0.7f), {0, -0.3f, 0}, {0.2f, 0.45f, 0.8f, 1});
        m.Add(*Mesh::Sphere(0.1f), {0, -0.66f, 0}, {0.95f, 0.78f, 0.62f, 1});
        ShowPainted(arm, m.Build(), "ThrowerArm");
    }
    using namespace engine::anim;
    auto& animator = thrower.AddComponent<Animator>();
    animator.AddState("Idle", PoseClip::Make(2.0f, [](float t, const Parameters&, Pose& p) {
        // One full sine wave per 2 s clip, so the loop joins without a jump. The arms peak at 6
        // degrees, in opposite directions, at 0.5 s and 1.5 s.
        float sway = 6 * std::sin(t / 2.0f * 2 * engine::kPi);
        p.SetEulerAngles("ArmL", {sway, 0, -10});
        p.SetEulerAngles("ArmR", {-sway, 0, 10});
    }));
    // Both arms swing up behind the head and hurl forward and down.
    animator.AddState("Box Throw Dazur", PoseClip::Make(0.6f, [](float t, const Parameters&, Pose& p) {
        float u = t / 0.6f;
        // The pieces meet at -160 (u = 0.4) and 60 (u = 0.7), so the arms never jump. At t = 0.33,
        // u is 0.55 and the angle -160 + 220 * 0.5 = -50. It ends at 0, where Idle begins.
        float angle = u < 0.4f ? -160 * u / 0.4f                       // wind up
                      : u < 0.7f ? -160 + 220 * (u - 0.4f) / 0.3f      // hurl
                                 : 60 * (1 - (u - 0.7f) / 0.3f);       // back to rest
        p.SetEulerAngles("ArmL", {angle, 0, -10});
        p.SetEulerAngles("ArmR", {angle, 0, 10});
    }), {.loop = false});
    animator.Play("Idle");
    return thrower;
}

// Only the sign of doorSide counts, and zero means the +x side. The nose points along +z. The
// result holds plain pointers to objects in the world, so they must not be used after those
// objects are destroyed.
Helicopter BuildHelicopter(engine::World& world, Vec3 at, float doorSide) {
    float d = doorSide < 0 ? -1.0f : 1.0f;
    Helicopter h;
    SceneObject& root = world.CreateObject("Helicopter");
    root.transform().SetPosition(at);
    h.root = &root;
    MeshBuilder b;
    // A unit sphere, so the scale gives the cabin's half sizes directly: 1.25 wide, 1.15 high, 2.2
    // long.
    b.Add(*Mesh::Sphere(1.0f, 20), {0, 0, 0.6f}, kHeliBody, Turn(0, 0, 0), {1.25f, 1.15f, 2.2f});  // cabin
    b.Add(*Mesh::Sphere(0.9f, 16), {0, 0.2f, 1.7f}, kGlassBlue, Turn(0, 0, 0), {1.0f, 0.8f, 1.0f});  // canopy
    b.Add(*Mesh::Cylinder(0.28f, 4.6f, 2), {0, 0.35f, -3.2f}, kHeliBody);                          // tail boom
    b.Add(*Mesh::Box({0.12f, 1.4f, 0.9f}), {0, 1.0f, -5.3f}, kHeliBody, Turn(-20, 0, 0));          // fin
    b.Add(*Mesh::Box({1.8f, 0.1f, 0.6f}), {0, 0.4f, -4.9f}, kHeliBody);                            // stabiliser
    b.Add(*Mesh::Box({0.7f, 0.12f, 1.8f}), {0, 1.15f, 0.2f}, kDark);                               // engine cowl
    b.Add(*Mesh::Cylinder(0.12f, 0.7f), {0, 1.5f, 0.4f}, kDark);                                   // mast
    for (float side : {-1.0f, 1.0f}) {
        b.Add(*Mesh::Cylinder(0.08f, 3.6f, 2), {side * 0.95f, -1.35f, 0.6f}, kDark);               // skid
        // The tilt changes sign with the side, so both feet splay outward: the lower end moves
        // from 0.85 to about 0.93, near the skid at 0.95.
        b.Add(*Mesh::Box({0.08f, 0.6f, 0.08f}), {side * 0.85f, -1.05f, 1.5f}, kDark, Turn(0, 0, side * 15));
        b.Add(*Mesh::Box({0.08f, 0.6f, 0.08f}), {side * 0.85f, -1.05f, -0.3f}, kDark, Turn(0, 0, side * 15));
    }
    b.Add(*Mesh::Box({0.05f, 0.45f, 1.6f}), {-d * 1.2f, 0.2f, 0.5f}, kWhite);  // stripe on the closed side
    b.Add(*Mesh::Box({0.05f, 1.3f, 1.5f}), {d * 1.22f, -0.1f, 0.7f}, kDark);    // the open door
    ShowPainted(root, b.Build(), "Helicopter");

    // The mast is 0.7 tall and centred at 1.5, so its top is at 1.85, where the hub goes.
    Spinner(world, root.transform(), "MainRotor", {0, 1.85f, 0.4f}, {0, 1, 0}, 900, RotorMesh(8.5f, 0.35f));
    SceneObject& tail = Spinner(world, root.transform(), "TailRotor", {0.25f, 1.0f, -5.5f}, {1, 0, 0}, 1400,
                                RotorMesh(1.6f, 0.14f));
    // Stands the flat rotor up into the y-z plane, beside the fin.
    tail.transform().SetLocalRotation(Turn(0, 0, 90));

    // The thrower stands in the open door, facing out and forward.
    SceneObject& thrower = BuildThrower(world, &root.transform());
    thrower.transform().SetLocalPosition({d * 1.05f, -0.85f, 0.7f});
    // For d = 1 the thrower faces (0.87, 0, 0.5), out of the door and partly forward; d = -1
    // mirrors it.
    thrower.transform().SetLocalRotation(Turn(0, d * 60, 0));
    h.thrower = &thrower;
    SceneObject& spawn = world.CreateObject("ThrowSpawnPoint", &root.transform());
    // Lies 0.85 further out than the thrower and beyond the cabin's 1.25 half width. As a child of
    // the root it follows the helicopter.
    spawn.transform().SetLocalPosition({d * 1.9f, -0.2f, 1.2f});
    h.spawnPoint = &spawn;
    return h;
}

// The size is that of the wooden core. The slats reach 0.52 of it from the centre, and the braces
// 0.58 along z, so the finished mesh is a little larger than size.
std::shared_ptr<Mesh> CrateMesh(float size) {
    MeshBuilder b;
    const Color wood{0.72f, 0.5f, 0.26f, 1}, slat{0.5f, 0.32f, 0.15f, 1};
    b.Add(*Mesh::Box({size, size, size}), {0, 0, 0}, wood);
    float e = size * 0.52f, t = size * 0.12f;
    // Dark slats along the twelve edges.
    for (float a : {-1.0f, 1.0f})
        for (float c : {-1.0f, 1.0f}) {
            // Two signs give four positions for each of three directions, twelve slats in all.
            // Centring at e - t / 2 puts the outer face at e, 2% of the size proud of the wood.
            b.Add(*Mesh::Box({size * 1.04f, t, t}), {0, a * (e - t / 2), c * (e - t / 2)}, slat);
            b.Add(*Mesh::Box({t, size * 1.04f, t}), {a * (e - t / 2), 0, c * (e - t / 2)}, slat);
            b.Add(*Mesh::Box({t, t, size * 1.04f}), {a * (e - t / 2), c * (e - t / 2), 0}, slat);
        }
    b.Add(*Mesh::Box({t, size * 1.3f, t}), {0, 0, e}, slat, Turn(0, 0, 45));
    b.Add(*Mesh::Box({t, size * 1.3f, t}), {0, 0, -e}, slat, Turn(0, 0, -45));
    return b.Build();
}

// A name added here also needs a branch in BuildModel; without one it would appear as a crate.
const std::vector<std::string>& ModelNames() {
    static const std::vector<std::string> names = {"plane", "balloon", "blimp", "ufo", "kite",
                                                   "gem",   "flag",    "billboard", "banner", "crate"};
    return names;
}

// Puts the still parts of a model into one mesh on the returned object. The plane adds a child
// propeller, and the ufo and gem a rotation component. A name with no branch of its own, "crate"
// included, gets the crate.
SceneObject& BuildModel(engine::World& world, const std::string& name, engine::Transform* parent) {
    SceneObject& o = world.CreateObject(name, parent);
    MeshBuilder b;
    if (name == "plane") {
        const Color body{0.92f, 0.92f, 0.95f, 1}, red{0.85f, 0.15f, 0.15f, 1};
        b.Add(*Mesh::Capsule(0.6f, 6.0f, 2), {0, 0, 0}, body);
        b.Add(*Mesh::Box({8.0f, 0.12f, 1.3f}), {0, -0.1f, 0.6f}, red);
        b.Add(*Mesh::Box({2.8f, 0.1f, 0.7f}), {0, 0.1f, -2.6f}, red);
        b.Add(*Mesh::Box({0.1f, 1.2f, 0.8f}), {0, 0.65f, -2.6f}, red);
        b.Add(*Mesh::Sphere(0.45f), {0, 0.35f, 1.4f}, kGlassBlue, Turn(0, 0, 0), {1, 0.7f, 1.5f});
        ShowPainted(o, b.Build(), "Plane");
        // The fuselage ends at z = 3, so the propeller sits just ahead of it. The quarter turn
        // about x stands the flat rotor up to face along z.
        Spinner(world, o.transform(), "Propeller", {0, 0, 3.05f}, {0, 0, 1}, 1200, RotorMesh(2.0f, 0.18f))
            .transform()
            .SetLocalRotation(Turn(90, 0, 0));
    } else if (name == "balloon") {
        b.Add(*Mesh::Sphere(2.2f, 20), {0, 3.2f, 0}, {0.95f, 0.3f, 0.25f, 1}, Turn(0, 0, 0), {1, 1.15f, 1});
        // Narrower in x but slightly larger in y and z than the red envelope, so it shows through
        // only as a yellow band over the top.
        b.Add(*Mesh::Sphere(2.25f, 20), {0, 3.2f, 0}, {1.0f, 0.85f, 0.2f, 1}, Turn(0, 0, 0), {0.45f, 1.16f, 1.02f});
        b.Add(*Mesh::Cylinder(0.9f, 0.8f, 1, 12), {0, 0.9f, 0}, {0.6f, 0.25f, 0.1f, 1});
        b.Add(*Mesh::Box({0.7f, 0.7f, 0.7f}), {0, 0, 0}, {0.55f, 0.38f, 0.2f, 1});
        ShowPainted(o, b.Build(), "Balloon");
    } else if (name == "blimp") {
        b.Add(*Mesh::Sphere(1.0f, 20), {0, 0, 0}, {0.85f, 0.85f, 0.9f, 1}, Turn(0, 0, 0), {1.8f, 1.8f, 5.5f});
        b.Add(*Mesh::Box({0.8f, 0.6f, 2.0f}), {0, -1.9f, 0.5f}, kDark);
        for (float a : {0.0f, 90.0f})
            b.Add(*Mesh::Box({3.2f, 0.12f, 1.4f}), {0, 0, -4.8f}, {0.2f, 0.45f, 0.85f, 1}, Turn(0, 0, a));
        b.Add(*Mesh::Box({0.05f, 1.0f, 5.0f}), {1.75f, 0.2f, 0}, {0.2f, 0.45f, 0.85f, 1});
        b.Add(*Mesh::Box({0.05f, 1.0f, 5.0f}), {-1.75f, 0.2f, 0}, {0.2f, 0.45f, 0.85f, 1});
        ShowPainted(o, b.Build(), "Blimp");
    } else if (name == "ufo") {
        b.Add(*Mesh::Sphere(2.4f, 24), {0, 0, 0}, {0.7f, 0.75f, 0.8f, 1}, Turn(0, 0, 0), {1, 0.22f, 1});
        b.Add(*Mesh::Sphere(0.95f, 16), {0, 0.45f, 0}, {0.45f, 0.95f, 0.6f, 1});
        for (int i = 0; i < 8; ++i) {
            // The cast comes before the division; i / 8 in integers would put all eight lamps at
            // angle 0. Lamp 2 lands at 90 degrees, on +z.
            float a = static_cast<float>(i) / 8 * 2 * engine::kPi;
            b.Add(*Mesh::Sphere(0.16f, 8), {2.1f * std::cos(a), -0.1f, 2.1f * std::sin(a)}, {1, 0.9f, 0.3f, 1});
        }
        ShowPainted(o, b.Build(), "Ufo");
        o.AddComponent<GlobalSmoothRotation>();
    } else if (name == "kite") {
        // Turned by 45 degrees, the 1.4 square measures 1.98 from corner to corner, which the 2.0
        // spar covers.
        b.Add(*Mesh::Box({1.4f, 1.4f, 0.05f}), {0, 0, 0}, {0.95f, 0.25f, 0.55f, 1}, Turn(0, 0, 45));
        b.Add(*Mesh::Box({0.05f, 2.0f, 0.08f}), {0, 0, -0.05f}, kDark);
        for (int i = 0; i < 5; ++i)
            b.Add(*Mesh::Box({0.25f, 0.12f, 0.04f}), {0.1f * static_cast<float>(i % 2), -1.3f - 0.45f * static_cast<float>(i), 0},
                  i % 2 ? Color{1, 0.85f, 0.2f, 1} : Color{0.2f, 0.7f, 0.95f, 1});
        ShowPainted(o, b.Build(), "Kite");
    } else if (name == "gem") {
        b.Add(*Mesh::Sphere(0.8f, 6), {0, 0, 0}, {0.3f, 0.95f, 0.85f, 1}, Turn(0, 0, 0), {1, 1.4f, 1});
        ShowPainted(o, b.Build(), "Gem");
        o.AddComponent<GlobalSmoothRotation>();
    } else if (name == "flag") {
        // Centred at half its length so that the pole's foot is at the origin.
        b.Add(*Mesh::Cylinder(0.08f, 5.0f), {0, 2.5f, 0}, kDark);
        b.Add(*Mesh::Box({1.8f, 1.1f, 0.05f}), {0.95f, 4.3f, 0}, {0.95f, 0.2f, 0.2f, 1});
        // Slightly thicker than the cloth, so the patch shows on both sides; the billboard's
        // strips use the same trick.
        b.Add(*Mesh::Box({0.6f, 0.6f, 0.06f}), {0.95f, 4.3f, 0}, kWhite);
        ShowPainted(o, b.Build(), "Flag");
    } else if (name == "billboard") {
        b.Add(*Mesh::Box({0.25f, 4.0f, 0.25f}), {-2.2f, 2.0f, 0}, kDark);
        b.Add(*Mesh::Box({0.25f, 4.0f, 0.25f}), {2.2f, 2.0f, 0}, kDark);
        b.Add(*Mesh::Box({6.0f, 2.6f, 0.2f}), {0, 4.8f, 0}, {0.98f, 0.85f, 0.2f, 1});
        b.Add(*Mesh::Box({5.2f, 0.5f, 0.22f}), {0, 5.2f, 0}, {0.85f, 0.2f, 0.2f, 1});
        b.Add(*Mesh::Box({3.6f, 0.4f, 0.22f}), {0, 4.4f, 0}, {0.2f, 0.3f, 0.7f, 1});
        ShowPainted(o, b.Build(), "Billboard");
    } else if (name == "banner") {
        // Trails behind its origin, for towing behind a plane.
        b.Add(*Mesh::Box({0.03f, 0.03f, 4.0f}), {0, 0, -5.0f}, kDark);
        b.Add(*Mesh::Box({0.08f, 1.6f, 7.0f}), {0, 0, -10.5f}, kWhite);
        b.Add(*Mesh::Box({0.1f, 0.5f, 5.5f}), {0, 0.3f, -10.5f}, {0.9f, 0.2f, 0.2f, 1});
        b.Add(*Mesh::Box({0.1f, 0.3f, 4.0f}), {0, -0.35f, -10.5f}, {0.2f, 0.35f, 0.85f, 1});
        ShowPainted(o, b.Build(), "Banner");
    } else {  // crate
        ShowPainted(o, CrateMesh(1.0f), "Crate");
    }
    return o;
}

// The size covers the slab alone, centred on the origin. The stripes rise 3 cm above it and the
// pods hang 0.3 below, so neither belongs in a walking height or collider taken from size.
std::shared_ptr<Mesh> PlatformMesh(Vec3 size) {
    MeshBuilder b;
    b.Add(*Mesh::Box(size), {0, 0, 0}, {0.35f, 0.65f, 0.95f, 1});
    float stripe = 0.35f;
    for (float side : {-1.0f, 1.0f}) {
        // The offset keeps the stripe's outer edge flush with the slab: for a width of 4 the
        // centre is 1.825, and half a stripe more makes 2. Stripes cross at the corners, unnoticed
        // because they share one colour.
        b.Add(*Mesh::Box({stripe, 0.04f, size.z}), {side * (size.x - stripe) * 0.5f, size.y * 0.5f + 0.01f, 0},
              {1, 0.85f, 0.15f, 1});
        b.Add(*Mesh::Box({size.x, 0.04f, stripe}), {0, size.y * 0.5f + 0.01f, side * (size.z - stripe) * 0.5f},
              {1, 0.85f, 0.15f, 1});
    }
    // Glowing pods underneath: it floats.
    for (float x : {-0.3f, 0.3f})
        for (float z : {-0.3f, 0.3f})
            b.Add(*Mesh::Cylinder(0.35f, 0.3f), {x * size.x, -size.y * 0.5f - 0.15f, z * size.z},
                  {0.5f, 0.95f, 1.0f, 1});
    return b.Build();
}

// Draws only the puffs, with no backdrop, in picture units of roughly -1 to 1.
std::shared_ptr<Mesh> SkyPlaneMesh(Color top, Color bottom) {
    MeshBuilder b;
    // Cloud puffs across the picture, flattened toward the viewer.
    const float puffs[][4] = {{-0.85f, 0.1f, 0.16f, 0}, {-0.7f, 0.16f, 0.2f, 1}, {-0.55f, 0.1f, 0.15f, 0},
                              {-0.2f, -0.15f, 0.12f, 1}, {-0.08f, -0.1f, 0.16f, 0}, {0.05f, -0.16f, 0.11f, 1},
                              {0.4f, 0.22f, 0.14f, 0},  {0.55f, 0.28f, 0.19f, 1}, {0.7f, 0.22f, 0.13f, 0},
                              {0.9f, -0.05f, 0.1f, 1}};
    // A row holds x, y, radius and a colour choice, where 1 takes top and 0 bottom. The second row
    // becomes a puff in the top colour at (-0.7, 0.16), 0.32 by 0.2 in half size.
    for (const auto& p : puffs)
        b.Add(*Mesh::Sphere(1.0f, 12), {p[0], p[1], 0}, p[3] > 0 ? top : bottom, Quat(1, 0, 0, 0),
              {p[2] * 1.6f, p[2], 0.02f});
    return b.Build();
}

}  // namespace content::models
