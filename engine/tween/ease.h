// Easing curves: pure functions of the normalised time t in [0, 1] that give
// how far along its way a tween is. Every curve gives exactly 0 at t = 0 and
// exactly 1 at t = 1; in between, Back, Elastic and Flash leave [0, 1].
#pragma once

namespace engine::tween {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    // A quick flash: f(t) = 1 - (1 - t)^4 * (1 - 8t). It reaches 1 already at
    // t = 1/8, shoots on to a peak of about 1.336 at t = 0.3 and then eases
    // back to 1, arriving with zero slope.
    Flash,
};

// The curve's value at t; t is clamped to [0, 1].
float Evaluate(Ease ease, float t);

// Every easing, for tables and editors.
inline constexpr Ease kAllEases[] = {
    Ease::Linear,      Ease::InSine,     Ease::OutSine,      Ease::InOutSine, Ease::InQuad,
    Ease::OutQuad,     Ease::InOutQuad,  Ease::InCubic,      Ease::OutCubic,  Ease::InOutCubic,
    Ease::InQuart,     Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,   Ease::OutQuint,
    Ease::InOutQuint,  Ease::InExpo,     Ease::OutExpo,      Ease::InOutExpo, Ease::InCirc,
    Ease::OutCirc,     Ease::InOutCirc,  Ease::InBack,       Ease::OutBack,   Ease::InOutBack,
    Ease::InElastic,   Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce, Ease::Flash,
};

// The easing's name as written in code ("InOutQuad"), for logs and test names.
const char* EaseName(Ease ease);

}  // namespace engine::tween
