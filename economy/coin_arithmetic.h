// Coin arithmetic that cannot overflow: a balance is an int32 and stays one.
// Sums saturate at the int32 limits, and the coins earned at a win come from
// a stored float that may hold anything (a damaged or hand-edited store).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace coins {

inline constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();

// a + b, held inside the int32 range.
inline std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(sum > kMax ? kMax : sum < kMin ? kMin : sum);
}

// a * b, held inside the int32 range.
inline std::int32_t SaturatingMultiply(std::int32_t a, std::int32_t b) {
    std::int64_t product = static_cast<std::int64_t>(a) * b;
    return static_cast<std::int32_t>(product > kMax ? kMax : product < kMin ? kMin : product);
}

// A float held inside the int32 range and truncated toward zero; a value that
// is not a number (NaN, infinity) counts as 0.
inline std::int32_t TruncateToInt32(double value) {
    if (!std::isfinite(value)) return 0;
    if (value >= static_cast<double>(kMax)) return static_cast<std::int32_t>(kMax);
    if (value <= static_cast<double>(kMin)) return static_cast<std::int32_t>(kMin);
    return static_cast<std::int32_t>(std::trunc(value));
}

// The coins a win pays for a stored multiplier: multiplier times 50,
// truncated. A multiplier that is not finite reads as absent and pays 0.
inline std::int32_t EarnedForMultiplier(float multiplier) {
    if (!std::isfinite(multiplier)) return 0;
    return TruncateToInt32(static_cast<double>(multiplier) * 50.0);
}

}  // namespace coins
