// [alignment]: how the rider is kept upright on the curved ground.
#include "content/level_items.h"

namespace content {
namespace {

const char* kFormat = R"([alignment]             # keeping the rider upright on the curved ground
lerp_damp_time = 0.5
min_distance = 0.1      # must differ from max_distance
max_distance = 3
raycast_length = 100
bicycle_raycast_length = 5
)";

// Each key falls back to the value already in level.alignment, so a partial section changes just
// the keys it names.
void Read(const toml::table& root, LevelData& level) {
    const toml::table* t = Section(root, "alignment");
    if (t) {
        TableReader r(*t, "[alignment]",
                      {"lerp_damp_time", "min_distance", "max_distance", "raycast_length", "bicycle_raycast_length"});
        Alignment& a = level.alignment;
        a.lerpDampTime = r.Number("lerp_damp_time", a.lerpDampTime, -10, 10);
        a.minDistance = r.Number("min_distance", a.minDistance, -100, 100);
        a.maxDistance = r.Number("max_distance", a.maxDistance, -100, 100);
        a.raycastLength = r.Number("raycast_length", a.raycastLength, 0, 10000);
        a.bicycleRaycastLength = r.Number("bicycle_raycast_length", a.bicycleRaycastLength, 0, 10000);
    }
    if (level.alignment.minDistance == level.alignment.maxDistance)
        throw LevelFault{t ? LineOf(*t) : 0,
                         "min_distance and max_distance in [alignment] are equal; the in-air blend would divide "
                         "by zero: keep them apart"};
}

// The initializer does the registering, before main uses the kinds; the bool itself is never read.
// The null entry means there is nothing to build.
[[maybe_unused]] const bool registered = RegisterItemKind({"alignment", 40, kFormat, Read, nullptr});

}  // namespace
}  // namespace content
