// Runs the animators of one world: once per frame, in the Animation stage
// (after the tweens), each enabled animator on an active object advances by
// that stage's time step (the scaled frame time) and applies its pose.
// Animators register themselves when enabled and leave when disabled or
// destroyed; they run in the order they were enabled. Right after the
// animators, in the same stage, come the secondary motions: bone
// stimulations, then spring bones (which swing behind the pose the others
// left). The bone stimulations' offsets come off again in the Input stage,
// before the frame's physics steps, so physics never sees them. Part of
// engine/anim/anim.h.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine::anim {

class Animator;
class BoneStimulation;
class SpringBone;

class AnimationSystem : public WorldSubsystem {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    void Register(BoneStimulation& stimulation);
    void Unregister(BoneStimulation& stimulation);
    void Register(SpringBone& spring);
    void Unregister(SpringBone& spring);
    // Animators registered and still alive.
    std::size_t animatorCount() const;

private:
    void Advance(float dt);
    void TakeBackStimulations();

    World* world_;
    int hook_;
    int takeBackHook_;
    std::vector<Ref<Animator>> animators_;  // in order of registering
    std::vector<Ref<BoneStimulation>> stimulations_;
    std::vector<Ref<SpringBone>> springs_;
};

}  // namespace engine::anim
