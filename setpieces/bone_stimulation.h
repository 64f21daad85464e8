// Procedural stimulation of the animated bones: the switch and the two
// amounts that the ragdoll and the character helpers set. It adds no motion
// of its own yet; the amounts are kept for the motion model to read.
#pragma once

#include "engine/core/core.h"

class BoneStimulation : public engine::Behaviour {
public:
    float overallAmount = 1.0f;          // [0, 1] scale of the whole effect
    float movementMusclesAmount = 1.0f;  // [0, 1] share that follows the body's motion
};
