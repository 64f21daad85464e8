// Secondary motion of an animated character, as the game switches and tunes
// it. Part of engine/anim/anim.h.
//
//  - BoneStimulation: procedural stimulation of the animated bones, with an
//    enable switch, an overall amount and a movement-muscles amount.
//  - SpringBone: springy bones (hair, a ponytail) with damping, elasticity,
//    stiffness, a blend weight and a collision radius.
//
// Both hold their settings for a motion model to read; neither moves a bone
// on its own yet.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Transform;
}

namespace engine::anim {

class BoneStimulation : public Behaviour {
public:
    float overallAmount = 1.0f;          // [0, 1] scale of the whole effect
    float movementMusclesAmount = 1.0f;  // [0, 1] share that follows the body's motion
};

class SpringBone : public Behaviour {
public:
    float damping = 0.0f;      // [0, 1] share of the swing lost per second
    float elasticity = 0.1f;   // [0, 1] pull back toward the animated pose
    float stiffness = 0.9f;    // [0, 1] how much of the pose the bone keeps
    float blendWeight = 1.0f;  // [0, 1] of the spring motion over the animation
    float radius = 0.1f;       // world units, for keeping the bones off the body
    std::vector<Ref<Transform>> bones;  // the chain, root first
};

}  // namespace engine::anim
