// States of an animator's layer and the behaviours attached to them. Part of
// engine/anim/anim.h.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/clip.h"

namespace engine::anim {

class Animator;

// Code attached to a state (not a scene component). Its callbacks (the order
// during Play and cross-fades is in anim.h):
//   StateEntered  the state becomes current (Play, or the start of a cross-fade to it)
//   StateUpdated  every frame it is current, after the frame's pose is applied
//   StateExited   it stops being current (Play of another state, or the start
//                 of a cross-fade away from it)
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void StateEntered(Animator& /*animator*/) {}
    virtual void StateUpdated(Animator& /*animator*/) {}
    virtual void StateExited(Animator& /*animator*/) {}
};

struct StateSettings {
    float speed = 1;   // clip seconds per second of frame time; negative plays backward
    bool loop = true;  // wrap at the end, or hold the last pose
};

class AnimState {
public:
    AnimState(std::string name, int layer, ClipPtr clip, StateSettings settings)
        : speed(settings.speed),
          loop(settings.loop),
          name_(std::move(name)),
          layer_(layer),
          clip_(std::move(clip)) {}
    AnimState(const AnimState&) = delete;
    AnimState& operator=(const AnimState&) = delete;

    const std::string& name() const { return name_; }
    int layer() const { return layer_; }
    // May be null: a state that animates nothing (a layer's "no override").
    const ClipPtr& clip() const { return clip_; }
    // The clip's length, seconds (0 without a clip).
    float Length() const { return clip_ ? clip_->Length() : 0.0f; }

    template <class T, class... A>
    T& AddBehaviour(A&&... args) {
        auto made = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *made;
        behaviours_.push_back(std::move(made));
        return ref;
    }
    const std::vector<std::unique_ptr<StateBehaviour>>& behaviours() const { return behaviours_; }

    float speed;
    bool loop;

private:
    std::string name_;
    int layer_;
    ClipPtr clip_;
    std::vector<std::unique_ptr<StateBehaviour>> behaviours_;
};

}  // namespace engine::anim
