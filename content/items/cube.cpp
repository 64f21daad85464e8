// [[cube]]: the multiplier cubes on the landing field; landing in one starts the dance.
#include "content/level_items.h"
#include "content/scene_parts.h"
#include "track/multiplier_cube.h"

namespace content {
namespace {

const char* kFormat = R"([[cube]]                # starts the dance when the ragdoll lands in it (needs [finish])
z = 176
x = 0
size = [3, 1, 3]
lift = 0
multiplier = 10         # read for older files: a cube pays no multiplier and shows none
)";

void Read(const toml::table& root, LevelData& level) {
    for (auto& [t, where] : Entries(root, "cube")) {
        TableReader r(*t, where, BoxKeys({"multiplier"}));
        Cube c;
        ReadBox(r, c, {3, 1, 3});
        c.multiplier = r.Number("multiplier", c.multiplier, 0, 1000);
        level.cubes.push_back(c);
    }
}

void Build(LevelBuild& b) {
    if (!b.level.finish.present) return;
    const Finish& f = b.level.finish;
    float floorY = b.course.SurfaceHeight(f.z) - f.floorDrop;
    for (const Cube& c : b.level.cubes) {
        engine::SceneObject& cube = b.world.CreateObject("MultiplierCube");
        cube.transform().SetPosition({c.x, floorY + c.size.y * 0.5f + c.lift, c.z});
        cube.AddComponent<engine::BoxCollider>(c.size).isTrigger = true;
        cube.AddComponent<MultiplierCube>();
        // No label: a cube pays no multiplier of its own, the panes set it.
        Show(cube, engine::Mesh::Box(c.size), Paint({0.95f, 0.4f, 0.75f, 1}, "Cube"));
    }
}

[[maybe_unused]] const bool registered = RegisterItemKind({"cube", 220, kFormat, Read, Build});

}  // namespace
}  // namespace content
