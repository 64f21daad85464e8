// [friction]: the rider's shared material, per phase of the ride.
#include "content/level_items.h"

namespace content {
namespace {

const char* kFormat = R"([friction]              # of the rider's shared material, per phase
initial = 0.4
on_vehicle = 0.02
on_ragdoll = 0.9
on_game_ending = 0.5
)";

// Without the section the level's friction stays untouched, and within it each missing key keeps
// its current value. Values above 1 are allowed, up to 10.
void Read(const toml::table& root, LevelData& level) {
    const toml::table* t = Section(root, "friction");
    if (!t) return;
    TableReader r(*t, "[friction]", {"initial", "on_vehicle", "on_ragdoll", "on_game_ending"});
    Friction& f = level.friction;
    f.initial = r.Number("initial", f.initial, 0, 10);
    f.onVehicle = r.Number("on_vehicle", f.onVehicle, 0, 10);
    f.onRagdoll = r.Number("on_ragdoll", f.onRagdoll, 0, 10);
    f.onGameEnding = r.Number("on_game_ending", f.onGameEnding, 0, 10);
}

// There is no build step: the numbers stay in level.friction for the code that sets the rider's
// material.
[[maybe_unused]] const bool registered = RegisterItemKind({"friction", 30, kFormat, Read, nullptr});

}  // namespace
}  // namespace content
