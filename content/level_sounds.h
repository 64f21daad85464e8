// The sounds of a level scene: the clips the designer picks from
// assets/sounds/ and the audio sources that play them.
#pragma once

#include <string>

#include "content/character_rig.h"
#include "content/level_data.h"
#include "engine/audio/audio.h"

namespace content {

// assets/sounds/NAME.ogg, decoded once; null (and an error line) when it is
// missing or NAME is not a plain name (letters, digits, _ and -).
engine::ClipRef LoadSound(const std::string& name);

// The level's sound-effects player for its vehicle, on an object that rides
// with the rider: a SkateSFXPlayer for the skateboard and the roller skates
// (each with clips of its own), a BicycleSFXPlayer for the bicycle.
void BuildRiderSounds(engine::World& world, const LevelData& level, const RiderRig& rig);

// The click of every button of the scene (build it after the buttons).
void BuildButtonClicks(engine::World& world);

// The mystery showcase's ambient loop, fading in after a short delay.
void BuildShowcaseAmbient(engine::World& world);

}  // namespace content
