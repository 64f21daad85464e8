/*
 * Finds sound clips by name and hands them, with their audio sources, to the components that play
 * them. The sound player is picked by the rider's vehicle and filled with clips whose file names
 * follow a pattern of prefix, action and number. A clip that cannot be found is logged and left
 * null or out of its list, so the scene is still built without it.
 */
#include "content/level_sounds.h"

#include <algorithm>

#include "audio/bicycle_sfx_player.h"
#include "audio/skate_sfx_player.h"
#include "audio/ui_click_sounds.h"
#include "content/layers.h"
#include "mystery/mystery_scene_audio_load.h"
#include "engine/ui/ui.h"

namespace content {

namespace {

// Numbers start at 1: ("pain", 4) looks for pain_1 to pain_4. A missing clip is skipped, so the
// list can be shorter than `count`, or empty.
std::vector<engine::ClipRef> Sounds(const std::string& stem, int count) {
    std::vector<engine::ClipRef> out;
    for (int i = 1; i <= count; ++i)
        if (engine::ClipRef clip = LoadSound(stem + "_" + std::to_string(i))) out.push_back(clip);
    return out;
}

// Adds a new source at each call, so one object can carry several, each with its own volume, loop
// setting and clip.
engine::AudioSource& Source(engine::SceneObject& object, float volume, bool loop = false, engine::ClipRef clip = nullptr) {
    auto& source = object.AddComponent<engine::AudioSource>();
    source.volume = volume;
    source.loop = loop;
    source.clip = std::move(clip);
    return source;
}

// Takes the base type because the bicycle and the skate player share these clips.
void CrashSounds(SFXManager& sfx) {
    sfx.BoodyImpactSFXs = Sounds("body_impact", 4);
    sfx.ScreamSFX = Sounds("scream", 2);
    sfx.PainSFX = Sounds("pain", 4);
    sfx.FinalHitSFX = LoadSound("final_hit");
}

}  // namespace

engine::ClipRef LoadSound(const std::string& name) {
    // A level file may name a sound: only a plain name, never a path out of the folder.
    bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (!plain) {
        engine::Log::Error("'{}' is not the name of a sound (letters, digits, _ and - only): it plays silently", name);
        return nullptr;
    }
    std::filesystem::path relative = std::filesystem::path("sounds") / (name + ".ogg");
    std::filesystem::path path = engine::Ui::FindAsset(relative);
    if (path.empty()) {
        engine::Log::Error("the sound '{}' is missing: it plays silently", relative.string());
        return nullptr;
    }
    return engine::AudioClip::Load(path);
}

// Without a rig root the object gets no parent and stays where it is created. One source is shared
// for the effects, while each loop has a source of its own, as it needs its own clip and volume.
void BuildRiderSounds(engine::World& world, const LevelData& level, const RiderRig& rig) {
    // Rides with the rider, at the root's origin, so its ground ray starts
    // just above the road.
    engine::SceneObject& object = world.CreateObject("RiderSounds", rig.root ? &rig.root->transform() : nullptr);
    engine::AudioSource& effects = Source(object, 1.0f);
    const std::uint32_t ground = layers::Mask(layers::kGround);

    if (level.rider.vehicle == Vehicle::Bicycle) {
        auto& player = object.AddComponent<BicycleSFXPlayer>();
        player.SFXAudioSource = effects;
        CrashSounds(player);
        // The rolling loop starts with the level, silent until the ride starts.
        engine::AudioSource& rolling = Source(object, 0.55f, true, LoadSound("bicycle_roll_loop"));
        rolling.mute = true;
        rolling.playOnEnable = true;
        player.LoopBicycleOnGroundAudioSource = rolling;
        player.LoopBicycleOnAirAudioSource = Source(object, 0.5f, true, LoadSound("bicycle_air_loop"));
        player.OnHitGroundSFX = Sounds("bicycle_land", 2);
        player.OnStartGameSFX = LoadSound("bicycle_start");
        player.danceSFX = LoadSound("dance_bicycle");
        player.GroundLayerMask = ground;
        return;
    }
    // Skateboard and roller skates use the same player and differ only in their clips: the prefix
    // leads to roller_land_1 or skate_land_1. A vehicle that is neither bicycle nor roller skates
    // gets the skate clips.
    bool roller = level.rider.vehicle == Vehicle::RollerSkate;
    std::string kind = roller ? "roller" : "skate";
    auto& player = object.AddComponent<SkateSFXPlayer>();
    player.SFXAudioSource = effects;
    CrashSounds(player);
    engine::AudioSource& rolling = Source(object, 0.55f, true, LoadSound(kind + "_roll_loop"));
    // As for the bicycle, the loop runs from the start but is not heard until it is unmuted.
    rolling.mute = true;
    rolling.playOnEnable = true;
    player.LoopSkatingAudioSource = rolling;
    player.OnHitGroundSFX = Sounds(kind + "_land", 2);
    player.RollOutOfGroundSFX = Sounds(kind + "_takeoff", 2);
    player.danceSFX = LoadSound(roller ? "dance_roller" : "dance_skate");
    player.GroundLayerMask = ground;
}

void BuildButtonClicks(engine::World& world) {
    engine::SceneObject& object = world.CreateObject("UiClickSounds");
    auto& clicks = object.AddComponent<UiClickSounds>();
    clicks.clickAudioSource = Source(object, 0.6f);
    clicks.clickSFX = LoadSound("ui_click_1");
}

void BuildShowcaseAmbient(engine::World& world) {
    engine::SceneObject& object = world.CreateObject("MysterySceneAudioLoad");
    // Starts at volume 0, so nothing is heard before the fade raises it.
    engine::AudioSource& ambient = Source(object, 0, true, LoadSound("mystery_ambient_loop"));
    auto& load = object.AddComponent<MysterySceneAudioLoad>();
    load.helliAudio = ambient;
    load.delayTime = 0.5f;         // seconds after the showcase opens
    load.volumeFadeSpeed = 0.01f;  // full volume after 100 frames
}

}  // namespace content
