// [[helicopter]]: a helicopter beside the course whose thrower throws boxes at the rider.
#include "content/layers.h"
#include "content/level_sounds.h"
#include "content/level_items.h"
#include "content/setpiece_models.h"
#include "setpieces/helicopter_controller.h"
#include "setpieces/thrown_box.h"

namespace content {
namespace {

const char* kFormat = R"([[helicopter]]          # flies beside the rider; its thrower throws boxes at it
name = "chopper"        # optional, for [[constraint]] targets
x = -8                  # its own line beside the course, world x (it follows only in z)
ahead = 12              # how far ahead of the rider it flies, world units
ground_offset = 5       # hover height above the ground below it
ray_cast_length = 50    # how far down it looks for that ground
forward_damp = 0.5      # follow rates, per second
vertical_damp = 0.5
boxes = 3               # the pool of boxes, thrown in the order 1, 2, ..., 0
box_size = 1            # edge, world units
box_mass = 60           # kg: lighter boxes fly faster (400 to 600 N·s a throw)
volume = 0              # the rotor sound's starting volume; it fades up from the start
)";

// One entry as read from the file; the values here apply to keys left out and match the sample
// text, apart from the name, which starts empty.
struct HelicopterData {
    std::string name;
    float x = -8, ahead = 12, groundOffset = 5, rayCastLength = 50, forwardDamp = 0.5f, verticalDamp = 0.5f;
    int boxes = 3;
    float boxSize = 1, boxMass = 60, volume = 0;
};

// Range checks happen here, so Build can use the numbers as they are.
void Read(const toml::table& root, LevelData& level) {
    auto& out = PlacedItems<HelicopterData>(level, "helicopter");
    for (auto& [t, where] : Entries(root, "helicopter")) {
        TableReader r(*t, where,
                      {"name", "x", "ahead", "ground_offset", "ray_cast_length", "forward_damp", "vertical_damp",
                       "boxes", "box_size", "box_mass", "volume"});
        HelicopterData h;
        h.name = r.Text("name", "");
        h.x = r.Number("x", h.x, -100, 100);
        h.ahead = r.Number("ahead", h.ahead, -100, 100);
        h.groundOffset = r.Number("ground_offset", h.groundOffset, 0, 100);
        h.rayCastLength = r.Number("ray_cast_length", h.rayCastLength, 0.1f, 1000);
        h.forwardDamp = r.Number("forward_damp", h.forwardDamp, 0, 100);
        h.verticalDamp = r.Number("vertical_damp", h.verticalDamp, 0, 100);
        // At least one box, so the thrower's pool is never empty.
        h.boxes = r.Integer("boxes", h.boxes, 1, 20);
        h.boxSize = r.Number("box_size", h.boxSize, 0.2f, 5);
        // The minimum above zero matters because a throw's speed is its impulse divided by this
        // mass.
        h.boxMass = r.Number("box_mass", h.boxMass, 0.1f, 1000);
        h.volume = r.Number("volume", h.volume, 0, 1);
        out.push_back(h);
    }
}

// Creates the helicopter, its sound and its boxes, and wires them into one controller. The boxes
// get no parent, so they don't move along with the helicopter once they are in the air.
void Build(LevelBuild& b) {
    for (const HelicopterData& h : PlacedItems<HelicopterData>(b.level, "helicopter")) {
        // Placed relative to the rider's start, so the distance holds from the first frame: a
        // start at 0 with ahead = 12 gives z = 12.
        float z = b.level.rider.startZ + h.ahead;
        // Starts one unit above the hover height: surface 2 and offset 5 give y = 8. The surface
        // is taken at z alone, not at the helicopter's x.
        engine::Vec3 at(h.x, b.course.SurfaceHeight(z) + h.groundOffset + 1, z);
        // The open door faces the course.
        models::Helicopter model = models::BuildHelicopter(b.world, at, h.x < 0 ? 1.0f : -1.0f);
        // The new name is what a [[constraint]] looks up in the scene; without one the model keeps
        // its own.
        if (!h.name.empty()) model.root->name = h.name;
        auto& heli = model.root->AddComponent<HelicopterController>();
        // Limits the search for ground to the ground layer, so the boxes, which are on the
        // obstacle layer, don't count as ground.
        heli.layerMask = layers::Mask(layers::kGround);
        // The rotor loops from the level's start, silent until the ride starts.
        auto& rotor = model.root->AddComponent<engine::AudioSource>();
        rotor.clip = LoadSound("rotor_loop");
        rotor.loop = true;
        rotor.playOnEnable = true;
        rotor.spatial = true;
        rotor.volume = h.volume;
        // The controller needs this very source to raise its volume from the starting value.
        heli.audioSource = rotor;
        heli.forwardlerpDampTime = h.forwardDamp;
        heli.verticalLerpDampTime = h.verticalDamp;
        heli.groundOffset = h.groundOffset;
        heli.rayCastLength = h.rayCastLength;
        heli.spawnPoint = model.spawnPoint->transform();
        // Fetched from the thrower, not the root, as it is the figure that plays the throw.
        heli.characterAnimator = model.thrower->GetComponent<engine::anim::Animator>();
        // Mesh and wood material are made once per helicopter and shared by its whole pool, since
        // all its boxes have the same size.
        auto mesh = models::CrateMesh(h.boxSize);
        // Rough wood: on the slick course a box comes to rest instead of sliding away.
        auto wood = std::make_shared<engine::PhysicsMaterial>();
        wood->staticFriction = wood->dynamicFriction = 1.2f;
        for (int i = 0; i < h.boxes; ++i) {
            engine::SceneObject& box = b.world.CreateObject("ThrowableBox");
            box.layer = layers::kObstacles;
            // All boxes of the pool wait at the same point, the spot they are thrown from.
            box.transform().SetPosition(model.spawnPoint->transform().position());
            box.AddComponent<engine::BoxCollider>(engine::Vec3(h.boxSize)).material = wood;
            auto& body = box.AddComponent<engine::RigidBody>();
            // A throw of 400 N·s gives a 60 kg box about 6.7 m/s, and one of 600 N·s gives 10 m/s;
            // doubling the mass halves both.
            body.mass = h.boxMass;
            // While this is set, gravity and contacts don't move the box, so the waiting pool
            // neither falls nor pushes itself apart.
            body.isKinematic = true;
            box.AddComponent<ThrownBox>();
            models::ShowPainted(box, mesh, "Crate");
            // The position in this list is the box's number: a pool of three holds 0, 1 and 2,
            // thrown in the order 1, 2, 0.
            heli.throwables.emplace_back(box);
        }
    }
}

// The registration runs when this constant is initialized, which ties the sample text, Read and
// Build to the name "helicopter".
[[maybe_unused]] const bool registered = RegisterItemKind({"helicopter", 300, kFormat, Read, Build});

}  // namespace
}  // namespace content
