#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"

namespace engine::anim {

AnimationSystem::AnimationSystem(World& world)
    : world_(&world), hook_(world.AddHook(Stage::Animation, [this](float dt) { Advance(dt); })) {}

AnimationSystem::~AnimationSystem() {
    world_->RemoveHook(hook_);
}

void AnimationSystem::Register(Animator& animator) {
    for (const Ref<Animator>& r : animators_)
        if (r.get() == &animator) return;
    animators_.emplace_back(animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    std::erase_if(animators_, [&](const Ref<Animator>& r) { return r.get() == &animator; });
}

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
}

}  // namespace engine::anim
