// [[floating_platform]]: a platform that floats back and forth and carries the rider.
#include "content/layers.h"
#include "content/level_items.h"
#include "content/scene_parts.h"
#include "content/setpiece_models.h"
#include "setpieces/floating_platform.h"

namespace content {
namespace {

const char* kFormat = R"([[floating_platform]]   # floats back and forth (legs of 2 s after 2 s) and carries the rider
name = "lift"           # optional, for [[constraint]] targets
z = 60                  # its centre; it starts level with the course there unless lifted
x = 0
size = [6, 0.5, 10]
lift = 0
direction = "horizontal"  # horizontal: x moves to x_bounds | vertical: y moves to y_bounds
x_bounds = 3            # world x at the far end of a horizontal motion
y_bounds = 3            # height of the far end of a vertical motion above where it starts
carry = true            # the rider rides along while it stands on it
)";

// Adds the motion to the shared box fields. direction is 0 for horizontal and 1 for vertical, the
// order of the choices in Read.
struct PlatformData : Box {
    std::string name;
    int direction = 0;
    float xBounds = 0, yBounds = 3;
    bool carry = true;
};

void Read(const toml::table& root, LevelData& level) {
    auto& out = PlacedItems<PlatformData>(level, "floating_platform");
    for (auto& [t, where] : Entries(root, "floating_platform")) {
        TableReader r(*t, where, BoxKeys({"name", "direction", "x_bounds", "y_bounds", "carry"}));
        PlatformData p;
        ReadBox(r, p, {6, 0.5f, 10});
        p.name = r.Text("name", "");
        p.direction = r.Choice("direction", 0, {"horizontal", "vertical"});
        // The default is the platform's own x, so ReadBox has to run first. A horizontal platform
        // without x_bounds therefore has its far end where it starts and doesn't drift to x = 0.
        p.xBounds = r.Number("x_bounds", p.x, -100, 100);
        p.yBounds = r.Number("y_bounds", p.yBounds, -100, 100);
        p.carry = r.Flag("carry", p.carry);
        out.push_back(p);
    }
}

// Gives each platform a solid box to ride on, a trigger box above it to notice the rider, and a
// body that the component moves.
void Build(LevelBuild& b) {
    for (const PlatformData& p : PlacedItems<PlatformData>(b.level, "floating_platform")) {
        // Level, not tilted to the slope: it floats.
        engine::SceneObject& o = b.world.CreateObject(p.name.empty() ? "FloatingPlatform" : p.name);
        // Lowers the centre by half the thickness so that the top is level with the course:
        // surface 4, thickness 0.5 and lift 0 give a centre of 3.75.
        float y = b.course.SurfaceHeight(p.z, p.x) - p.size.y * 0.5f + p.lift;
        o.transform().SetPosition({p.x, y, p.z});
        o.tag = "Ground";
        o.layer = layers::kGround;
        o.AddComponent<engine::BoxCollider>(p.size).material = b.slick;
        // Where the rider counts as standing on it.
        auto& feet = o.AddComponent<engine::BoxCollider>(engine::Vec3(p.size.x, 2.5f, p.size.z),
                                                         engine::Vec3(0, p.size.y * 0.5f + 1.25f, 0));
        // Just this second box is a trigger; the first must stay solid. It is 2.5 tall and offset
        // by half the thickness plus 1.25, so its bottom lies exactly on the platform's top.
        feet.isTrigger = true;
        auto& body = o.AddComponent<engine::RigidBody>();
        // Kinematic, so the rider's weight and collisions don't push the platform off its path.
        body.isKinematic = true;
        body.useGravity = false;
        models::ShowPainted(o, models::PlatformMesh(p.size), "FloatingPlatform");
        auto& platform = o.AddComponent<FloatingPlatform>();
        platform.rb = body;
        platform.moveDirection = p.direction == 1 ? MoveDirection::vertical : MoveDirection::horizontal;
        platform.xBounds = p.xBounds;
        // The file gives a height above the start, but the component gets a world height: 3.75 + 3
        // = 6.75. xBounds is a world position already and is passed as it is.
        platform.yBounds = y + p.yBounds;
        platform.isChildMakingAllowed = p.carry;
    }
}

// Registers the kind during static initialization; the constant's value isn't used afterwards.
[[maybe_unused]] const bool registered = RegisterItemKind({"floating_platform", 310, kFormat, Read, Build});

}  // namespace
}  // namespace content
