/*
 * Adds states to a layer and finds them by exact name; AddState asks FindState first, which keeps
 * each name unique within the layer.
 */
#include "engine/anim/anim_layer.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine::anim {

AnimState& AnimLayer::AddState(std::string name, ClipPtr clip, StateSettings settings) {
    if (AnimState* existing = FindState(name)) {
        Log::Error(
            "animator on '{}': layer {} ('{}') already has a state '{}'; give each state of a "
            "layer its own name",
            owner_->object().name, index_, name_, name);
        return *existing;
    }
    // Each state sits behind its own unique_ptr, so references returned here and pointers held in
    // playbacks stay valid when the vector grows.
    states_.push_back(
        std::make_unique<AnimState>(std::move(name), index_, std::move(clip), settings));
    return *states_.back();
}

AnimState* AnimLayer::FindState(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

}  // namespace engine::anim
