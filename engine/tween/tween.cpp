/*
 * Makes tweens and sequences and hands them to the current world's runner. The tween factories all
 * pass their getter, setter and end value to Start, which builds the shared state, binds it to an
 * owner if there is one, and registers it. From then on the runner steps the state, while the
 * caller holds only a weak handle. Nothing is read here: the getter first runs when the tween
 * starts to move.
 */
#include "engine/tween/tween.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/tween/value_tween.h"

namespace engine::tween {

namespace {

// T is deduced from std::function arguments; callers passing bare lambdas, such as Move, must name
// it. clamp01 has an effect for float only.
template <class T>
Tween Start(std::function<T()> getter, std::function<void(T)> setter, T end, float duration,
            bool clamp01 = false, const Tracked* owner = nullptr) {
    if (!getter || !setter) {
        Log::Error("cannot make a tween without a getter and a setter: pass both functions");
        // An empty handle, so calls chained onto it do nothing.
        return {};
    }
    auto state = std::make_shared<detail::ValueTween<T>>(std::move(getter), std::move(setter), end,
                                                         duration, clamp01);
    if (owner) state->AddOwner(*owner);
    // The runner's list keeps the state alive: the handle returned below is weak and would expire
    // at once without it.
    Runner().Add(state);
    return Tween(state);
}

}  // namespace

TweenRunner& Runner() {
    return World::Current().Subsystem<TweenRunner>();
}

Tween MakeTween(std::function<float()> getter, std::function<void(float)> setter, float end,
                float duration) {
    return Start(std::move(getter), std::move(setter), end, duration);
}

Tween MakeTween(std::function<int()> getter, std::function<void(int)> setter, int end,
                float duration) {
    return Start(std::move(getter), std::move(setter), end, duration);
}

Tween MakeTween(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
                float duration) {
    return Start(std::move(getter), std::move(setter), end, duration);
}

Tween MakeTween(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                float duration) {
    return Start(std::move(getter), std::move(setter), end, duration);
}

// With an end of 1.5 the target becomes 1, and an easing that reaches 1.1 between 0 and 1 still
// sets 1.
Tween Fill(std::function<float()> getter, std::function<void(float)> setter, float end,
           float duration) {
    return Start(std::move(getter), std::move(setter), end, duration, true);
}

Tween Fade(std::function<float()> getter, std::function<void(float)> setter, float end,
           float duration) {
    return Start(std::move(getter), std::move(setter), end, duration, true);
}

// The transform is only touched while it lives: the tween is bound to it, and
// a bound tween checks its owners before every step.
Tween Move(Transform& transform, Vec3 end, float duration) {
    Transform* t = &transform;
    return Start<Vec3>([t] { return t->position(); }, [t](Vec3 p) { t->SetPosition(p); }, end,
                       duration, false, t);
}

Tween LocalMove(Transform& transform, Vec3 end, float duration) {
    Transform* t = &transform;
    return Start<Vec3>([t] { return t->localPosition(); }, [t](Vec3 p) { t->SetLocalPosition(p); },
                       end, duration, false, t);
}

Tween Scale(Transform& transform, Vec3 end, float duration) {
    Transform* t = &transform;
    return Start<Vec3>([t] { return t->localScale(); }, [t](Vec3 s) { t->SetLocalScale(s); }, end,
                       duration, false, t);
}

// The end becomes a quaternion, so full turns are lost: 370 degrees about y comes to rest where 10
// does.
Tween Rotate(Transform& transform, Vec3 endDegrees, float duration) {
    Transform* t = &transform;
    return Start<Quat>([t] { return t->rotation(); }, [t](Quat q) { t->SetRotation(q); },
                       rotation::Euler(endDegrees), duration, false, t);
}

Tween LocalRotate(Transform& transform, Vec3 endDegrees, float duration) {
    Transform* t = &transform;
    return Start<Quat>([t] { return t->localRotation(); }, [t](Quat q) { t->SetLocalRotation(q); },
                       rotation::Euler(endDegrees), duration, false, t);
}

// Registered while still empty: the runner passes over it until the next frame, which leaves this
// one for adding pieces.
TweenSequence NewSequence() {
    auto state = std::make_shared<detail::SequenceState>();
    Runner().Add(state);
    return TweenSequence(state);
}

}  // namespace engine::tween
