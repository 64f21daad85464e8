// [[save_point]]: where a revive puts the rider back, by id.
#include <set>

#include "content/level_items.h"
#include "content/scene_parts.h"
#include "core/save_points_controller.h"

namespace content {
namespace {

// Reads the revive points, insists that their ids run from 0 without holes or repeats, and builds
// a trigger zone with a marker plate and a separate spawn position for a point. Build uses the ids
// as vector indexes and hands the points over in id order, so it relies on the checks made in
// Read.
const char* kFormat = R"([[save_point]]          # ids 0, 1, ... ; spawn_z defaults to z + 1
id = 0
z = 30
x = 0
size = [12, 4, 1]
spawn_z = 31
spawn_x = 0
)";

void Read(const toml::table& root, LevelData& level) {
    std::set<int> ids;
    for (auto& [t, where] : Entries(root, "save_point")) {
        TableReader r(*t, where, BoxKeys({"id", "spawn_z", "spawn_x"}));
        SavePointData s;
        ReadBox(r, s, {12, 4, 1});
        // The fallback is the number of points read so far, so entries without ids become 0, 1, 2
        // in file order. Mixing can clash: a first entry with id 1 makes the second default to 1,
        // which is refused below.
        s.id = r.Integer("id", static_cast<int>(level.savePoints.size()), 0, 1000);
        // Needs ReadBox to have run, since the default is one unit past the point's own z: 30
        // gives 31.
        s.spawnZ = r.Number("spawn_z", s.z + 1, -kFar, kFar);
        s.spawnX = r.Number("spawn_x", 0, -100, 100);
        if (!ids.insert(s.id).second) throw LevelFault{r.Line(), "two save points have id " + std::to_string(s.id)};
        level.savePoints.push_back(s);
    }
    // With n distinct ids, finding 0 to n - 1 among them proves there are no others. Ids 0 and 2
    // fail at i = 1.
    for (std::size_t i = 0; i < level.savePoints.size(); ++i)
        if (!ids.count(static_cast<int>(i)))
            throw LevelFault{0, "save point ids must run from 0 to " + std::to_string(level.savePoints.size() - 1) +
                                    "; id " + std::to_string(i) + " is missing"};
}

void Build(LevelBuild& b) {
    std::vector<SavePoint*> byId(b.level.savePoints.size(), nullptr);
    for (const SavePointData& s : b.level.savePoints) {
        engine::SceneObject& zone = Zone(b.world, b.course, "SavePoint", s, 4);
        engine::SceneObject& spawn = b.world.CreateObject("SpawnPosition");
        spawn.transform().SetPosition({s.spawnX, b.course.SurfaceHeight(s.spawnZ, s.spawnX) + 0.05f, s.spawnZ});
        auto& point = zone.AddComponent<SavePoint>();
        point.ID = s.id;
        point.SpawnPosition = spawn.transform();
        // Every slot is filled exactly once, so no null is left for the loop below.
        byId[static_cast<std::size_t>(s.id)] = &point;
        Plate(b.world, zone, s, 4, {0.3f, 0.85f, 1.0f, 1}, "SavePointLine");
    }
    for (SavePoint* p : byId) b.savePoints.SavePointColliders.emplace_back(p);
}

[[maybe_unused]] const bool registered = RegisterItemKind({"save_point", 120, kFormat, Read, Build});

}  // namespace
}  // namespace content
