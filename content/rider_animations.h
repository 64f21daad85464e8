// The rider's animation states: idle, start and riding poses for each
// vehicle (each blended toward an in-air pose by the float
// "DistanceFromGroundBlendValue"), the winning dance, and "OnRespawn" on
// layer 1. Every clip is a procedural pose of the rig's eleven bones.
#pragma once

#include "engine/anim/anim.h"

namespace content {

void BuildRiderAnimations(engine::anim::Animator& animator);

}  // namespace content
