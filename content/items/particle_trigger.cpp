// [[particle_trigger]]: a gate that bursts particles each time the rider rides through.
#include "content/level_items.h"
#include "content/level_sounds.h"
#include "content/scene_parts.h"
#include "engine/render/render.h"
#include "setpieces/play_particles_on_triggering.h"

namespace content {
namespace {

// Places gates that set off a particle burst when the rider passes. Read stores the entries as
// TriggerData in a list the level keeps under the item's name, and Build fetches that same list to
// create a zone, a particle system and, on request, a sound for an entry.
// PlayParticlesOnTriggering on the zone ties the parts together and does the work during play.
const char* kFormat = R"([[particle_trigger]]    # bursts particles as the rider rides through
z = 70
x = 0
size = [12, 4, 1]
lift = 0
effect = "confetti"     # confetti | sparkle
change_position = true  # burst where the rider crossed
play_sfx = false        # with its sound ...
sound = "coin"          # ... one of assets/sounds/
stop_follow_camera = false  # the cameras' follow point stops here
)";

// These are the values for keys left out, and they can differ from the sample: change_position is
// off unless the level asks for it.
struct TriggerData : Box {
    int effect = 0;
    bool changePosition = false, playSfx = false, stopFollowCamera = false;
    std::string sound = "coin";
};

void Read(const toml::table& root, LevelData& level) {
    // Type and key must be the same here and in Build, or Build would not find what was read.
    auto& out = PlacedItems<TriggerData>(level, "particle_trigger");
    for (auto& [t, where] : Entries(root, "particle_trigger")) {
        TableReader r(*t, where, BoxKeys({"effect", "change_position", "play_sfx", "sound", "stop_follow_camera"}));
        TriggerData d;
        ReadBox(r, d, {12, 4, 1});
        // The choice is kept as its position in the list: confetti is 0 and sparkle is 1. Build
        // tests for 1, so reordering the names would swap the effects.
        d.effect = r.Choice("effect", 0, {"confetti", "sparkle"});
        d.changePosition = r.Flag("change_position", d.changePosition);
        d.playSfx = r.Flag("play_sfx", d.playSfx);
        d.sound = r.Text("sound", d.sound);
        d.stopFollowCamera = r.Flag("stop_follow_camera", d.stopFollowCamera);
        out.push_back(d);
    }
}

void Build(LevelBuild& b) {
    for (const TriggerData& d : PlacedItems<TriggerData>(b.level, "particle_trigger")) {
        engine::SceneObject& zone = Zone(b.world, b.course, "ParticlesTrigger", d, d.size.y);
        engine::SceneObject& burst = b.world.CreateObject("TriggerParticles");
        burst.transform().SetPosition(zone.transform().position());
        engine::ParticleSystem& ps =
            d.effect == 1 ? engine::particles::CoinSparkle(burst) : engine::particles::Confetti(burst);
        // The burst has to wait for the trigger instead of starting as soon as its object is
        // enabled.
        ps.playOnEnable = false;
        auto& trigger = zone.AddComponent<PlayParticlesOnTriggering>();
        trigger.particles = ps;
        trigger.changeParticleposition = d.changePosition;
        trigger.playSfxOnTriggering = d.playSfx;
        trigger.stopFollowCamera = d.stopFollowCamera;
        // The sound is loaded just for gates that play it; otherwise the name is left unused and
        // sfxAudioSource stays unset.
        if (d.playSfx) {
            auto& sound = zone.AddComponent<engine::AudioSource>();
            sound.clip = LoadSound(d.sound);
            trigger.sfxAudioSource = sound;
        }
    }
}

[[maybe_unused]] const bool registered = RegisterItemKind({"particle_trigger", 360, kFormat, Read, Build});

}  // namespace
}  // namespace content
