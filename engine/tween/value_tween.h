// A tween of one value read and written through a getter/setter pair. The
// start value is read when the tween first moves (after its delay), so a tween
// in a sequence starts from wherever the tweens before it left the value.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/math/math.h"
#include "engine/tween/tween_state.h"

namespace engine::tween::detail {

// The value at progress k between a and b; k may leave [0, 1] (Back, Elastic).
inline float Interpolate(float a, float b, float k) {
    return a + (b - a) * k;
}
inline int Interpolate(int a, int b, float k) {
    double v = a + (static_cast<double>(b) - a) * k;
    return static_cast<int>(std::lround(v));
}
inline Vec3 Interpolate(const Vec3& a, const Vec3& b, float k) {
    return a + (b - a) * k;
}
inline Color Interpolate(const Color& a, const Color& b, float k) {
    return {Interpolate(a.r, b.r, k), Interpolate(a.g, b.g, k), Interpolate(a.b, b.b, k),
            Interpolate(a.a, b.a, k)};
}
// Along the shorter arc; glm's slerp carries on past the ends for k outside [0, 1].
inline Quat Interpolate(const Quat& a, const Quat& b, float k) {
    return glm::normalize(glm::slerp(a, b, k));
}

// The end of a relative tween: start moved by offset.
inline float Offset(float start, float offset) {
    return start + offset;
}
inline int Offset(int start, int offset) {
    return start + offset;
}
inline Vec3 Offset(const Vec3& start, const Vec3& offset) {
    return start + offset;
}
inline Color Offset(const Color& start, const Color& offset) {
    return {start.r + offset.r, start.g + offset.g, start.b + offset.b, start.a + offset.a};
}
// A rotation offset turns the start rotation further, about the parent's axes.
inline Quat Offset(const Quat& start, const Quat& offset) {
    return glm::normalize(offset * start);
}

template <class T>
class ValueTween final : public TweenState {
public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration,
               bool clamp01 = false)
        : TweenState(duration),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          end_(end),
          clamp01_(clamp01) {}

protected:
    void Capture() override {
        start_ = getter_();
        target_ = relative ? Offset(start_, end_) : end_;
        if (clamp01_) target_ = Clamp01Value(target_);
    }
    void SetAt(float k) override {
        // The ends are set exactly, not computed, so nothing drifts.
        T value = k == 0.0f ? start_ : k == 1.0f ? target_ : Interpolate(start_, target_, k);
        if (clamp01_) value = Clamp01Value(value);
        setter_(value);
    }

private:
    static T Clamp01Value(T value) {
        if constexpr (std::is_same_v<T, float>)
            return std::clamp(value, 0.0f, 1.0f);
        else
            return value;
    }

    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T end_;
    T start_{};
    T target_{};
    bool clamp01_;  // fill amounts and alphas stay in [0, 1] even when the easing overshoots
};

}  // namespace engine::tween::detail
