// The animator: a state machine of clips on a scene object, in layers.
// Part of engine/anim/anim.h; the model, timing and callback order are
// written down there.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_layer.h"
#include "engine/anim/parameters.h"
#include "engine/anim/skeleton.h"
#include "engine/core/behaviour.h"

namespace engine::anim {

class AnimationSystem;
namespace detail {
struct RootMove;
}

class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    // Root motion of the base layer's clips moves this object when true;
    // when false nothing the animator does moves it.
    bool applyRootMotion = false;

    // ------------------------------------------------ building
    AnimLayer& baseLayer() { return *layers_.front(); }
    // A new layer over the others; its index is the previous LayerCount().
    AnimLayer& AddLayer(std::string name, float weight = 1);
    // Null for an index out of range.
    AnimLayer* Layer(int index) const;
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    // Shortcut for baseLayer().AddState.
    AnimState& AddState(std::string name, ClipPtr clip, StateSettings settings = {}) {
        return baseLayer().AddState(std::move(name), std::move(clip), settings);
    }
    Skeleton& skeleton() { return skeleton_; }

    // ------------------------------------------------ playing
    // Makes state current at once, at normalizedTime (share of its length,
    // [0, 1]). An unknown state or layer is refused with an error line and
    // changes nothing.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    // Fades to state, from its start, over normalizedTransition times the
    // TARGET state's length (seconds of its clip; speed not counted).
    void CrossFade(std::string_view state, float normalizedTransition, int layer = 0);
    // Fades to state, from its start, over normalizedTransition times the
    // CURRENT state's length (at once when the layer plays nothing).
    void CrossFadeCurrent(std::string_view state, float normalizedTransition, int layer = 0);
    // Fades to state, from its start, over `seconds` of frame time.
    void CrossFadeSeconds(std::string_view state, float seconds, int layer = 0);

    // ------------------------------------------------ parameters
    void SetFloat(std::string_view name, float value) { parameters_.Set(name, value); }
    // 0 for a parameter never set.
    float GetFloat(std::string_view name) const { return parameters_.Get(name); }
    const Parameters& parameters() const { return parameters_; }

    // ------------------------------------------------ reading
    // The current state (during a cross-fade: the one faded to); null/empty
    // when the layer plays nothing or does not exist.
    AnimState* CurrentState(int layer = 0) const;
    std::string_view CurrentStateName(int layer = 0) const;
    // Time of the current state over its length: [0, 1) while looping,
    // [0, 1] otherwise (1 once a state that does not loop has ended).
    float CurrentNormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    // Moves every layer on by `seconds` of frame time and applies the pose.
    // The animation system calls it once per frame; Advance(0) applies the
    // pose of this moment without moving time.
    void Advance(float seconds);

protected:
    void Enabled() override;
    void Disabled() override;

private:
    AnimLayer* LayerFor(std::string_view state, int layer, const char* action) const;
    AnimState* StateFor(std::string_view state, int layer, const char* action) const;
    void StartFade(AnimLayer& layer, AnimState& target, float seconds);
    void Switched(AnimLayer& layer, AnimState* from, AnimState& to);
    // Moves a playback on by dt seconds of frame time; true when it filled
    // move (if given) with root motion.
    static bool Step(AnimLayer::Playback& playback, float dt, detail::RootMove* move);
    void Sample(const AnimLayer::Playback& playback, Pose& pose);
    // How far a layer's fade has come, [0, 1].
    static float FadeShare(const AnimLayer& layer);

    std::vector<std::unique_ptr<AnimLayer>> layers_;
    Parameters parameters_;
    Skeleton skeleton_;
    AnimationSystem* system_ = nullptr;  // while registered
    // Advance's working poses, kept from frame to frame for their room.
    struct Scratch {
        Pose result, out, from, mixed, released;
    };
    Scratch scratch_;
};

}  // namespace engine::anim
