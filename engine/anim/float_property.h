// A float property of some object that clips can animate (a camera's field
// of view, a UI element's alpha or scale), written through a setter. Part of
// engine/anim/anim.h.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/ref.h"

namespace engine::anim {

class FloatProperty {
public:
    // setter receives the animated value while owner lives; from the moment
    // owner is destroyed the property is dead and never written again.
    // rest: the value the property has when nothing animates it, blended
    // toward where a layer or a fade weighs the animation at less than 1.
    // Without it a partly weighted value is written as it is, and a value
    // of no weight not at all.
    FloatProperty(Tracked& owner, std::function<void(float)> setter,
                  std::optional<float> rest = std::nullopt)
        : owner_(&owner), setter_(std::move(setter)), rest_(rest) {}

    static std::shared_ptr<const FloatProperty> Make(Tracked& owner,
                                                     std::function<void(float)> setter,
                                                     std::optional<float> rest = std::nullopt) {
        return std::make_shared<const FloatProperty>(owner, std::move(setter), rest);
    }

    bool alive() const { return static_cast<bool>(owner_); }
    const std::optional<float>& rest() const { return rest_; }
    void Set(float value) const {
        if (alive() && setter_) setter_(value);
    }

private:
    Ref<Tracked> owner_;
    std::function<void(float)> setter_;
    std::optional<float> rest_;
};

// Clips and poses name a float property by this handle: two clips that hold
// the same handle animate the same property and blend with each other.
using FloatTarget = std::shared_ptr<const FloatProperty>;

}  // namespace engine::anim
