// The one seedable random generator of a world. The same seed gives the same
// draws on every machine: the draws are computed here, not by the standard
// library's distributions.
#pragma once

#include <cstdint>

namespace engine {

class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 0) { Seed(seed); }
    void Seed(std::uint64_t seed);
    // An integer in [min, max): min inclusive, max exclusive; min when max <= min.
    int Range(int min, int max);
    // A float in [min, max], both bounds inclusive.
    float Range(float min, float max);
    // A float in [0, 1], both bounds inclusive.
    float Value();
    std::uint32_t NextBits();

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

// The current world's generator.
struct Random {
    static void Seed(std::uint64_t seed);
    static int Range(int min, int max);
    static float Range(float min, float max);
    static float Value();
};

}  // namespace engine
