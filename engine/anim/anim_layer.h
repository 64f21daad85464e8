// One layer of an animator: its states, the one playing and a cross-fade in
// progress. Part of engine/anim/anim.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_state.h"
#include "engine/anim/pose.h"

namespace engine::anim {

class AnimLayer {
public:
    AnimLayer(Animator& owner, std::string name, int index, float weight)
        : weight(weight), owner_(&owner), name_(std::move(name)), index_(index) {}
    AnimLayer(const AnimLayer&) = delete;
    AnimLayer& operator=(const AnimLayer&) = delete;

    const std::string& name() const { return name_; }
    int index() const { return index_; }

    // A state of this layer. Names are unique on a layer: adding a name twice
    // is refused with an error line and gives back the state already there.
    AnimState& AddState(std::string name, ClipPtr clip, StateSettings settings = {});
    AnimState* FindState(std::string_view name) const;
    const std::vector<std::unique_ptr<AnimState>>& states() const { return states_; }

    // How much this layer overrides the layers under it, [0, 1]. The base
    // layer (index 0) always counts as 1.
    float weight;

private:
    friend class Animator;
    struct Playback {
        AnimState* state = nullptr;
        float time = 0;  // seconds into the clip, [0, length]
    };

    Animator* owner_;
    std::string name_;
    int index_;
    std::vector<std::unique_ptr<AnimState>> states_;

    Playback current_;
    // A cross-fade in progress: from source_ (still playing) or from a frozen
    // pose (when a fade was cut short by another) to current_.
    bool fading_ = false;
    bool fromFrozen_ = false;
    Playback source_;
    Pose frozen_;
    double fadeElapsed_ = 0;   // seconds
    double fadeDuration_ = 0;  // seconds
    Pose lastOutput_;          // what the layer gave last frame, before its weight
};

}  // namespace engine::anim
