#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/bone_stimulation.h"
#include "engine/anim/spring_bone.h"

namespace engine::anim {

AnimationSystem::AnimationSystem(World& world)
    : world_(&world),
      hook_(world.AddHook(Stage::Animation, [this](float dt) { Advance(dt); })),
      takeBackHook_(world.AddHook(Stage::Input, [this](float) { TakeBackStimulations(); })) {}

AnimationSystem::~AnimationSystem() {
    world_->RemoveHook(hook_);
    world_->RemoveHook(takeBackHook_);
}

void AnimationSystem::Register(Animator& animator) {
    for (const Ref<Animator>& r : animators_)
        if (r.get() == &animator) return;
    animators_.emplace_back(animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    std::erase_if(animators_, [&](const Ref<Animator>& r) { return r.get() == &animator; });
}

namespace {

template <class T>
void Add(std::vector<Ref<T>>& list, T& item) {
    for (const Ref<T>& r : list)
        if (r.get() == &item) return;
    list.emplace_back(item);
}

template <class T>
void Remove(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return r.get() == &item; });
}

// Over a snapshot: items may be switched or destroyed during the pass.
template <class T>
void AdvanceAll(std::vector<Ref<T>>& list, float dt) {
    const std::vector<Ref<T>> pass = list;
    for (const Ref<T>& r : pass)
        if (T* item = r.get(); item && item->isActiveAndEnabled()) item->Advance(dt);
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

}  // namespace

// The stimulations' offsets are for the picture only: they come off before
// the physics steps, so bodies on the bones (a rider's kinematic bones, the
// ragdoll that takes over from them) only ever see the animated pose.
void AnimationSystem::TakeBackStimulations() {
    const std::vector<Ref<BoneStimulation>> pass = stimulations_;
    for (const Ref<BoneStimulation>& r : pass)
        if (BoneStimulation* s = r.get()) s->TakeBack();
}

void AnimationSystem::Register(BoneStimulation& stimulation) { Add(stimulations_, stimulation); }
void AnimationSystem::Unregister(BoneStimulation& stimulation) { Remove(stimulations_, stimulation); }
void AnimationSystem::Register(SpringBone& spring) { Add(springs_, spring); }
void AnimationSystem::Unregister(SpringBone& spring) { Remove(springs_, spring); }

std::size_t AnimationSystem::animatorCount() const {
    return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(),
                                                  [](const Ref<Animator>& r) { return bool(r); }));
}

void AnimationSystem::Advance(float dt) {
    // Over a snapshot: animators may be enabled, disabled or destroyed by
    // state behaviours during the pass; new ones first run next frame.
    const std::vector<Ref<Animator>> pass = animators_;
    for (const Ref<Animator>& r : pass)
        if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->Advance(dt);
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
    AdvanceAll(stimulations_, dt);
    AdvanceAll(springs_, dt);
}

}  // namespace engine::anim
