// [finish]: the finish obstacle across the course and the landing field behind it.
#include <algorithm>

#include "content/layers.h"
#include "content/level_items.h"
#include "content/scene_parts.h"
#include "track/game_ending_obstacle.h"

namespace content {
namespace {

const char* kFormat = R"([finish]                # the finish obstacle and the landing field behind it
z = 158
size = [10, 3, 1]
floor_length = 60       # world units of flat landing field
floor_drop = 4          # how far the field lies below the finish
)";

// A level without the section keeps present as it was, and Build then makes nothing. A bare
// [finish] is enough to switch it on, with defaults for all the rest.
void Read(const toml::table& root, LevelData& level) {
    const toml::table* t = Section(root, "finish");
    if (!t) return;
    TableReader r(*t, "[finish]", {"z", "size", "floor_length", "floor_drop"});
    Finish& f = level.finish;
    f.present = true;
    f.z = r.Number("z", f.z, -kFar, kFar);
    // The small positive minimum keeps the collider and the bar from having no thickness.
    f.size = r.Vector("size", f.size, 0.01f, 1000);
    f.floorLength = r.Number("floor_length", f.floorLength, 5, 1000);
    f.floorDrop = r.Number("floor_drop", f.floorDrop, 0, 100);
}

void Build(LevelBuild& b) {
    if (!b.level.finish.present) return;
    const Finish& f = b.level.finish;
    float finishY = b.course.SurfaceHeight(f.z);
    // The finish obstacle: a trigger wall across the course, striped so it reads.
    engine::SceneObject& wall = b.world.CreateObject("GameEndingObstacle");
    // Raised by half its height so that its foot rests on the course: with the surface at 2 and a
    // height of 3 the centre is at 3.5.
    wall.transform().SetPosition({0, finishY + f.size.y * 0.5f, f.z});
    wall.AddComponent<engine::BoxCollider>(f.size).isTrigger = true;
    wall.AddComponent<GameEndingObstacle>();
    // The bar shows 30 percent of the height, 0.9 of 3, while the trigger above covers all of it.
    Show(wall, engine::Mesh::Box({f.size.x, f.size.y * 0.3f, f.size.z}), Paint({1, 0.8f, 0.1f, 1}, "FinishBar"));
    for (float side : {-1.0f, 1.0f}) {
        engine::SceneObject& post = b.world.CreateObject("FinishPost", &wall.transform());
        // Positions are relative to the wall. A width of 10 puts the posts at 5.3 on either side,
        // just outside the trigger.
        post.transform().SetLocalPosition({side * (f.size.x * 0.5f + 0.3f), 0, 0});
        // Two units taller than the wall and centred on it, so each post stands out one unit above
        // and reaches one unit below the surface.
        Show(post, engine::Mesh::Box({0.5f, f.size.y + 2, 0.5f}), Paint({0.15f, 0.15f, 0.2f, 1}, "FinishPost"));
    }
    // The landing field behind it.
    float floorY = finishY - f.floorDrop;
    engine::SceneObject& floor = b.world.CreateObject("FinishFloor");
    floor.tag = "Ground";
    floor.layer = layers::kGround;
    // If the finish lies beyond the course's end, the field starts at that end so no gap opens: z
    // = 158 on a course of 150 starts it at 150.
    float floorStart = std::min(f.z, b.course.Length());
    // The slab is 1 thick, so lowering its centre by 0.5 puts its top exactly at floorY. Starting
    // at 150 with length 60, it is centred at z = 180 and ends at 210.
    floor.transform().SetPosition({0, floorY - 0.5f, floorStart + f.floorLength * 0.5f});
    floor.AddComponent<engine::BoxCollider>(engine::Vec3(30, 1, f.floorLength)).material = b.slick;
    // The landing field reads as a target in every world.
    const WorldSetting& w = b.level.world;
    // City and desert have their own colours; a level without a world and all other kinds share
    // the same green.
    engine::Color field = !w.present                       ? engine::Color{0.55f, 0.85f, 0.45f, 1}
                          : w.kind == WorldKind::City      ? engine::Color{0.72f, 0.74f, 0.8f, 1}
                          : w.kind == WorldKind::Desert    ? engine::Color{0.98f, 0.9f, 0.62f, 1}
                                                           : engine::Color{0.55f, 0.85f, 0.45f, 1};
    auto lawn = Paint(field, "Lawn");
    lawn->shininess = 0;
    Show(floor, engine::Mesh::Box({30, 1, f.floorLength}), lawn);
    // Must follow Show, which gives the floor the renderer fetched here.
    floor.GetComponent<engine::MeshRenderer>()->castShadows = false;
}

[[maybe_unused]] const bool registered = RegisterItemKind({"finish", 200, kFormat, Read, Build});

}  // namespace
}  // namespace content
