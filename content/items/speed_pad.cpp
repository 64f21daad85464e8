// [[speed_pad]]: a boost pad.
#include "content/level_items.h"
#include "content/scene_parts.h"
#include "track/speed_increaser.h"

namespace content {
namespace {

const char* kFormat = R"([[speed_pad]]           # a boost pad
z = 120
x = 0
size = [4, 0.2, 4]
speed = 1.5
drag = 0.4
drag_duration = 1.5     # seconds
effect_duration = 2     # seconds
always_enabled = true   # false: only when the remote setting enables boosts
no_fx = false
)";

// Each Number call passes the value SpeedPad starts with, then the bounds: drag starts at 0.4 and
// is bounded by 0 and 100. The ranges exist only here, as BrokenLimit checks how many pads there
// are but not their tuning values.
void Read(const toml::table& root, LevelData& level) {
    for (auto& [t, where] : Entries(root, "speed_pad")) {
        // The six names beyond the box's own keys match the six reads below; a new key has to be
        // added in both places.
        TableReader r(*t, where, BoxKeys({"speed", "drag", "drag_duration", "effect_duration", "always_enabled", "no_fx"}));
        SpeedPad p;
        ReadBox(r, p, {4, 0.2f, 4});
        p.speed = r.Number("speed", p.speed, 0, 10);
        p.drag = r.Number("drag", p.drag, 0, 100);
        p.dragDuration = r.Number("drag_duration", p.dragDuration, 0, 60);
        p.effectDuration = r.Number("effect_duration", p.effectDuration, 0, 60);
        p.alwaysEnabled = r.Flag("always_enabled", p.alwaysEnabled);
        p.noFx = r.Flag("no_fx", p.noFx);
        level.speedPads.push_back(p);
    }
}

void Build(LevelBuild& b) {
    for (const SpeedPad& p : b.level.speedPads) {
        // The zone comes first because the component is added to it and Plate takes it as an
        // argument.
        engine::SceneObject& zone = Zone(b.world, b.course, "SpeedIncreaser", p, 3);
        auto& pad = zone.AddComponent<SpeedIncreaser>();
        pad.speed = p.speed;
        pad.drag = p.drag;
        pad.dragDuration = p.dragDuration;
        pad.effectDuration = p.effectDuration;
        pad.isAlwaysEnabled = p.alwaysEnabled;
        // Both flags are worded negatively, so the value is copied without inversion.
        pad.doNotPlaySpeedFxParticles = p.noFx;
        Plate(b.world, zone, p, 3, {0.2f, 1.0f, 0.45f, 1}, "BoostPad");
    }
}

[[maybe_unused]] const bool registered = RegisterItemKind({"speed_pad", 130, kFormat, Read, Build});

}  // namespace
}  // namespace content
