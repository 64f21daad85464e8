// The rider's animation states: idle, start and riding poses for each
// vehicle (each blended toward an in-air pose by the float
// "DistanceFromGroundBlendValue"), the winning dance, and "OnRespawn" on
// layer 1. Every clip is a procedural pose of the rig's eleven bones.
#pragma once

#include <string>
#include <vector>

#include "content/characters.h"
#include "engine/anim/anim.h"

namespace content {

// Where each bone sits in its parent at rest; every clip puts the bones back
// there, so a ragdoll's stretched joints close again when riding resumes.
struct BoneRest {
    std::string name;
    engine::Vec3 position;
};

// Adds the rider's states to animator; "Dance" is the character's own dance.
void BuildRiderAnimations(engine::anim::Animator& animator, std::vector<BoneRest> rest,
                          DanceStyle dance = DanceStyle::Wave);

// A standing figure's states (the shop's): "Idle", a calm stand with a
// breath, and "Dance".
void BuildFigureAnimations(engine::anim::Animator& animator, std::vector<BoneRest> rest, DanceStyle dance);

}  // namespace content
