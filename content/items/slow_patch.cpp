// [[slow_patch]]: a patch that slows the rider down.
#include "content/level_items.h"
#include "content/scene_parts.h"
#include "track/speed_decreaser.h"

namespace content {
namespace {

const char* kFormat = R"([[slow_patch]]          # slows the rider down
z = 80
x = 0
size = [6, 0.2, 6]
)";

// Each table becomes one Box appended to level.slowPatches; BrokenLimit refuses a level holding
// more than 32 of them.
void Read(const toml::table& root, LevelData& level) {
    for (auto& [t, where] : Entries(root, "slow_patch")) {
        TableReader r(*t, where, BoxKeys());
        Box b;
        ReadBox(r, b, {6, 0.2f, 6});
        level.slowPatches.push_back(b);
    }
}

void Build(LevelBuild& b) {
    for (const Box& box : b.level.slowPatches) {
        // The zone and its plate are given the same box and the same 3, so change both calls
        // together.
        engine::SceneObject& zone = Zone(b.world, b.course, "SpeedDecreaser", box, 3);
        zone.AddComponent<SpeedDecreaser>();
        Plate(b.world, zone, box, 3, {0.55f, 0.35f, 0.2f, 1}, "SlowPatch");
    }
}

// Nothing reads the flag; its initialiser is what puts the kind on the list. Order 140 puts it
// after speed_pad at 130.
[[maybe_unused]] const bool registered = RegisterItemKind({"slow_patch", 140, kFormat, Read, Build});

}  // namespace
}  // namespace content
