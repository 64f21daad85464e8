// [world]: the world a level lies in (city, desert or hills): its scenery,
// sky, fog and light.
#include "content/level_items.h"
#include "content/scenery.h"
#include "content/world_look.h"
#include "engine/graphics/graphics.h"

namespace content {
namespace {

const char* kFormat = R"([world]                 # the level's world; without it the course lies bare under a plain sky
theme = "city"          # city | desert | hills: scenery, sky, fog, light and road paint
seed = 1                # varies the scenery the world lays out by itself
density = 1             # share of the usual amount of that scenery, 0 to 2
)";

void Read(const toml::table& root, LevelData& level) {
    const toml::table* t = Section(root, "world");
    // Without the table, present stays false and Build returns before it touches the camera or the
    // scenery.
    if (!t) return;
    TableReader r(*t, "[world]", {"theme", "seed", "density"});
    WorldSetting& w = level.world;
    w.present = true;
    std::string theme = r.Text("theme", "city");
    std::optional<WorldKind> kind = WorldNamed(theme);
    // ParseLevel catches this fault and turns it into a LevelError carrying the line of the theme
    // key. The level being read is lost with it, so it does no harm that present is already true
    // here.
    if (!kind) throw LevelFault{r.LineOfKey("theme"), "theme '" + theme + "' in [world] is not city, desert or hills"};
    w.kind = *kind;
    w.seed = r.Integer("seed", w.seed, 0, 1000000);
    w.density = r.Number("density", w.density, 0, 2);
}

void Build(LevelBuild& b) {
    if (!b.level.world.present) return;
    const WorldLook& look = LookOf(b.level.world.kind);
    // The main camera is the one BuildLevelCameras sets up, so that has to run first for the sky
    // and fog to take effect. With no main camera only these settings are skipped; the scenery is
    // built all the same.
    if (engine::Camera* camera = engine::Camera::main.get()) {
        camera->skyTop = look.skyTop;
        camera->skyHorizon = look.skyHorizon;
        camera->fogColor = look.fog;
        camera->fogStart = look.fogStart;
        camera->fogEnd = look.fogEnd;
    }
    BuildScenery(b.world, b.level, b.course);
}

// Order 5 has the world read and built before kinds with higher numbers, such as speed_pad at 130.
[[maybe_unused]] const bool registered = RegisterItemKind({"world", 5, kFormat, Read, Build});

}  // namespace
}  // namespace content
