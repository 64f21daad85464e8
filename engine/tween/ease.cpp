/*
 * Maps an easing and a time t to a progress value through closed formulas that keep no state.
 * Evaluate settles t at or beyond the ends itself and hands only values strictly between 0 and 1
 * to Curve. In the In/Out/InOut families the Out form is the In form turned half round, 1 - In(1 -
 * t), and the InOut form plays both at half size, meeting at 0.5, with Back and Elastic retuned
 * for it.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/math/math.h"

namespace engine::tween {

namespace {

// Overshoot of the Back curves, and its larger form for InOutBack.
constexpr float kBack = 1.70158f;
// Halving a Back curve would halve its dip too. The larger factor, about 2.595, makes up for that,
// so the first half still dips to about -0.1, as InBack does.
constexpr float kBackInOut = kBack * 1.525f;
// Angular frequencies of the Elastic curves (radians per unit of t).
constexpr float kElastic = 2.0f * kPi / 3.0f;
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Outside the range Evaluate lets through, the Circ forms can take the root of a negative number.
// The switch has no default label, so a compiler can warn when an easing has no case.
float Curve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;

        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;

        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            // The first half is (2t)^2 / 2, which is where the factor 2 comes from; the higher
            // powers get 4, 8 and 16 the same way. At t = 0.25 this gives 0.125, and at t = 0.75
            // it gives 1 - 0.5^2 / 2 = 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;

        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;

        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1.0f - std::pow(1.0f - t, 4.0f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;

        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            return 1.0f - std::pow(1.0f - t, 5.0f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16.0f * t * t * t * t * t
                            : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;

        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;

        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;

        // Below 0 until t is about 0.63, lowest near t = 0.42 at about -0.1.
        case Ease::InBack:
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            constexpr float c = kBackInOut;
            if (t < 0.5f) return (std::pow(2.0f * t, 2.0f) * ((c + 1.0f) * 2.0f * t - c)) / 2.0f;
            float u = 2.0f * t - 2.0f;
            return (u * u * ((c + 1.0f) * u + c) + 2.0f) / 2.0f;
        }

        case Ease::InElastic:
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElastic);
        // The shift of 0.75 is a quarter of the 3-unit swing: at t = 0 the sine is -1, which
        // cancels the + 1 and starts the curve at 0.
        case Ease::OutElastic:
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * kElastic) + 1.0f;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) *
                                std::sin((20.0f * t - 11.125f) * kElasticInOut)) /
                                  2.0f
                            : (std::pow(2.0f, -20.0f * t + 10.0f) *
                               std::sin((20.0f * t - 11.125f) * kElasticInOut)) /
                                      2.0f +
                                  1.0f;

        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;

        case Ease::Flash: {
            float u = 1.0f - t;
            return 1.0f - u * u * u * u * (1.0f - 8.0f * t);
        }
    }
    return t;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are pinned so that a finished tween lands exactly on its end
    // value (Expo and Elastic only come close to 0 and 1 by formula).
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    return Curve(ease, t);
}

// Returns string literals, so the pointer stays valid and needs no freeing. A new easing needs its
// own case here or it shows as "?".
const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
        case Ease::Flash:
            return "Flash";
    }
    return "?";
}

}  // namespace engine::tween
