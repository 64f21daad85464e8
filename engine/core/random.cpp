#include "engine/core/random.h"

#include "engine/core/world.h"

#include <algorithm>

namespace engine {

// PCG32 (O'Neill): small, fast and well distributed.
void RandomGenerator::Seed(std::uint64_t seed) {
    state_ = 0;
    increment_ = (seed << 1u) | 1u;
    NextBits();
    state_ += seed ^ 0x853c49e6748fea9bULL;
    NextBits();
}

std::uint32_t RandomGenerator::NextBits() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int RandomGenerator::Range(int min, int max) {
    if (max <= min) return min;
    // Widen before subtracting: max - min overflows int for wide ranges.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely. The limit is the largest
    // multiple of span that fits the 2^32 draws, so a span that divides 2^32
    // (a power of two) never rejects.
    const std::uint64_t limit = (std::uint64_t{1} << 32u) - (std::uint64_t{1} << 32u) % span;
    std::uint64_t r;
    do r = NextBits();
    while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float RandomGenerator::Value() {
    // 24 random bits over 2^24 - 1 steps reaches both 0 and 1 exactly.
    return static_cast<float>(NextBits() >> 8u) * (1.0f / 16777215.0f);
}

float RandomGenerator::Range(float min, float max) {
    const float t = Value();
    // In double, max - min cannot overflow (e.g. -FLT_MAX to FLT_MAX) and
    // t == 1 lands on max; the clamp guards the last rounding to float, which
    // could otherwise step just past a bound.
    const double lo = min, hi = max;
    const auto r = static_cast<float>(lo + (hi - lo) * static_cast<double>(t));
    return min <= max ? std::clamp(r, min, max) : std::clamp(r, max, min);
}

void Random::Seed(std::uint64_t seed) { World::Current().random().Seed(seed); }
int Random::Range(int min, int max) { return World::Current().random().Range(min, max); }
float Random::Range(float min, float max) { return World::Current().random().Range(min, max); }
float Random::Value() { return World::Current().random().Value(); }

}  // namespace engine
