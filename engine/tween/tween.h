// Tweens: values that move from where they are to an end value over a few
// seconds, along an easing curve, driven by the world's frame loop.
//
//   using namespace engine::tween;
//   Move(transform, {0, 3, 0}, 0.5f).SetEase(Ease::OutBack);
//   To([&] { return score; }, [&](int v) { score = v; }, 1000, 2.0f)
//       .SetDelay(0.5f)
//       .OnComplete([&] { ShowBadge(); });
//   Fade([&] { return label.alpha; }, [&](float a) { label.alpha = a; }, 0, 0.3f)
//       .BindTo(labelObject);
//
// Every tween reads its start value when it first moves (after its delay),
// and dies silently (firing nothing) the moment an owner it is bound to is
// destroyed; tweens of a transform are bound to that transform. Timing and
// ordering rules: tween_runner.h. Sequences: tween_sequence.h.
//
// The functions here use the current world (World::Current()).
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/playable.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_runner.h"
#include "engine/tween/tween_sequence.h"

namespace engine::tween {

// One overload per kind of value; To() below picks the one of its getter.
Tween MakeTween(std::function<float()> getter, std::function<void(float)> setter, float end,
                float duration);
Tween MakeTween(std::function<int()> getter, std::function<void(int)> setter, int end,
                float duration);
Tween MakeTween(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
                float duration);
Tween MakeTween(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                float duration);

template <class Getter>
using TweenValueOf = std::remove_cvref_t<std::invoke_result_t<Getter&>>;

// Tweens the value behind getter/setter to end over duration seconds. The
// value's type (float, int, Vec3 or Color) is the getter's return type.
// Integers are rounded to the nearest value at each step.
template <class Getter, class Setter>
Tween To(Getter getter, Setter setter, std::type_identity_t<TweenValueOf<Getter>> end,
         float duration) {
    using T = TweenValueOf<Getter>;
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vec3> ||
                      std::is_same_v<T, Color>,
                  "To() tweens a float, an int, a Vec3 or a Color: make the getter return one");
    return MakeTween(std::function<T()>(std::move(getter)),
                     std::function<void(T)>(std::move(setter)), end, duration);
}

// A fill amount (of a bar, a ring, ...) in [0, 1]: end and every value set are
// kept in [0, 1], even while an easing overshoots.
Tween Fill(std::function<float()> getter, std::function<void(float)> setter, float end,
           float duration);
// An alpha (opacity) in [0, 1], kept in [0, 1] like a fill amount.
Tween Fade(std::function<float()> getter, std::function<void(float)> setter, float end,
           float duration);

// --------------------------------------------------------------- transforms
// Bound to the transform: they die with its object.

// World position.
Tween Move(Transform& transform, Vec3 end, float duration);
Tween LocalMove(Transform& transform, Vec3 end, float duration);
// Local scale.
Tween Scale(Transform& transform, Vec3 end, float duration);
// World rotation to the Euler angles endDegrees (see math.h), turning the
// shortest way from the start rotation (quaternion slerp): from 350 to 10
// degrees about y it turns 20 degrees through 0, not 340 back through 180.
Tween Rotate(Transform& transform, Vec3 endDegrees, float duration);
Tween LocalRotate(Transform& transform, Vec3 endDegrees, float duration);

// --------------------------------------------------------------- sequences

// A new, empty sequence; fill it in this frame.
TweenSequence NewSequence();

// The current world's runner.
TweenRunner& Runner();

}  // namespace engine::tween
