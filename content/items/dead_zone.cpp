// [[dead_zone]]: a volume that ends the ride (below a gap, say).
#include "content/level_items.h"
#include "content/scene_parts.h"
#include "track/dead_zone.h"

namespace content {
namespace {

const char* kFormat = R"([[dead_zone]]           # a volume that throws the rider off; also [[speed_pad]], [[slow_patch]]
z = 100
x = 0
size = [20, 2, 4]
lift = 0
)";

// Takes just the shared box keys; an entry without a size gets 20 by 2 by 4.
void Read(const toml::table& root, LevelData& level) {
    for (auto& [t, where] : Entries(root, "dead_zone")) {
        TableReader r(*t, where, BoxKeys());
        Box b;
        ReadBox(r, b, {20, 2, 4});
        level.deadZones.push_back(b);
    }
}

void Build(LevelBuild& b) {
    for (const Box& box : b.level.deadZones) {
        // Zone creates and places the object from the box, with the box's full height as its own.
        // The component added next is what makes it end the ride.
        engine::SceneObject& zone = Zone(b.world, b.course, "DeadZone", box, box.size.y);
        zone.AddComponent<DeadZone>();
    }
}

// Initializing this constant hooks both functions into the level loader.
[[maybe_unused]] const bool registered = RegisterItemKind({"dead_zone", 110, kFormat, Read, Build});

}  // namespace
}  // namespace content
