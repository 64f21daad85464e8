// The seedable generator: same seed, same draws; ranges and their bounds.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "engine/core/random.h"

using engine::RandomGenerator;

namespace {

// Takes the generator by reference, so a second call carries on where the first one stopped.
std::vector<std::uint32_t> Draws(RandomGenerator& g, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(g.NextBits());
    return out;
}

// Seeds whose first draw has its top 24 bits all set / all clear, so Value()
// is exactly 1 / exactly 0 on the first call.
constexpr std::uint64_t kSeedValueOne = 4201671;
// Both seeds fit the present seeding and first step of the generator; if either changes, new seeds
// have to be found for the tests that use them.
constexpr std::uint64_t kSeedValueZero = 12242825;

}  // namespace

TEST(RandomSeed, SameSeedSameSequenceOtherSeedOtherSequence) {
    for (std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{42}, ~std::uint64_t{0}}) {
        RandomGenerator a(seed), b(seed);
        // Mixed calls stay in step too.
        for (int i = 0; i < 50; ++i) {
            // Stops at the first mismatch, since nothing after it would be in step. The argument
            // types choose the overload: ints here, floats two lines down.
            ASSERT_EQ(a.Range(-100, 100), b.Range(-100, 100)) << seed;
            ASSERT_EQ(a.Value(), b.Value()) << seed;
            ASSERT_EQ(a.Range(-1.0f, 3.0f), b.Range(-1.0f, 3.0f)) << seed;
        }
        // For the seed with all bits set, adding 1 wraps to 0, which is still a different seed.
        RandomGenerator other(seed + 1);
        EXPECT_NE(Draws(a, 16), Draws(other, 16)) << seed;
    }
    // Reseeding starts the sequence over.
    RandomGenerator g(7);
    const auto first = Draws(g, 16);
    // The generator has moved on by 16 draws; seeding must discard all of that state.
    g.Seed(7);
    EXPECT_EQ(Draws(g, 16), first);
    // Seeds differing only in the top bit still differ.
    RandomGenerator lo(5), hi(5 | (std::uint64_t{1} << 63));
    // Seeding from the low 32 bits alone would make these two sequences equal.
    EXPECT_NE(Draws(lo, 16), Draws(hi, 16));
}

TEST(RandomInt, StaysInMinInclusiveMaxExclusiveAndReachesBothEnds) {
    struct Case {
        int min, max;
    };
    // The rows include a range with a single value, 7, and ranges touching both limits of int,
    // where computing max + 1 or min - 1 would overflow.
    const Case cases[] = {{0, 10}, {-5, 5}, {-10, -3}, {7, 8}, {0, 2}, {-1000, 1000}, {INT_MAX - 3, INT_MAX},
                          {INT_MIN, INT_MIN + 3}};
    RandomGenerator g(123);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int v = g.Range(c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
            seen.insert(v);
        }
        // A set is ordered, so its first and last elements are the smallest and largest values
        // drawn.
        EXPECT_EQ(*seen.begin(), c.min) << c.min << ".." << c.max;
        EXPECT_EQ(*seen.rbegin(), c.max - 1) << c.min << ".." << c.max;
        // Widened before subtracting, so a wide row can't overflow int.
        const long long span = static_cast<long long>(c.max) - c.min;
        // The widest row has 2000 values and gets about ten draws for each, so a few may be
        // missed; complete coverage is demanded of small ranges alone.
        if (span <= 20) {
            EXPECT_EQ(static_cast<long long>(seen.size()), span) << c.min << ".." << c.max;
        }
    }
}

TEST(RandomInt, EmptyOrReversedRangeGivesMin) {
    RandomGenerator g(9);
    // The rows with INT_MIN have a max - min that overflows int, so the bounds must be compared
    // before they are subtracted.
    const int cases[][2] = {{5, 5}, {5, 1}, {-3, -7}, {0, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(g.Range(c[0], c[1]), c[0]) << c[0] << ".." << c[1];
}

TEST(RandomInt, WideRangesDoNotOverflow) {
    RandomGenerator g(2024);
    bool negative = false, positive = false;
    for (int i = 0; i < 2000; ++i) {
        // This span is 2^32 - 1, which fits 32 unsigned bits but not an int.
        const int v = g.Range(INT_MIN, INT_MAX);
        EXPECT_NE(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
        // The spans here are 2^31, 2^31 - 1 and 2^31 again, just on either side of what an int can
        // hold.
        EXPECT_LT(g.Range(INT_MIN, 0), 0);
        EXPECT_GE(g.Range(0, INT_MAX), 0);
        EXPECT_GE(g.Range(-1, INT_MAX), -1);
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

TEST(RandomInt, EveryValueEquallyLikely) {
    // Fixed seed, so this is exact and repeatable, not a flaky statistic.
    for (int span : {6, 8, 7}) {
        // A new generator for each span keeps one span's counts independent of the others in the
        // list.
        RandomGenerator g(77);
        std::vector<int> counts(static_cast<std::size_t>(span), 0);
        const int per = 10000;
        // Adding 2 maps the results to indexes from 0. Starting below zero matters: rounding
        // toward zero instead of down would favour 0.
        for (int i = 0; i < span * per; ++i) ++counts[static_cast<std::size_t>(g.Range(-2, span - 2) + 2)];
        // For span 6 the usual scatter of a count is about 91, so the allowed 500 is generous for
        // an even generator and still catches a lopsided one.
        for (int c : counts) EXPECT_NEAR(c, per, per * 0.05) << "span " << span;
    }
}

TEST(RandomFloat, ValueCoversZeroToOneInclusive) {
    RandomGenerator g(31);
    // Each starts at the opposite end, so the first draw replaces them.
    float lo = 1, hi = 0;
    double sum = 0;
    int lowerHalf = 0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const float v = g.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
        lowerHalf += v < 0.5f;
    }
    // About 100 of the draws should fall this close to each end.
    EXPECT_LT(lo, 1e-3f);
    EXPECT_GT(hi, 1 - 1e-3f);
    EXPECT_NEAR(sum / n, 0.5, 0.01);
    // Catches a skew between the halves that an average could balance out.
    EXPECT_NEAR(lowerHalf, n / 2, n / 100);

    // Both ends are reachable exactly.
    EXPECT_EQ(RandomGenerator(kSeedValueOne).Value(), 1.0f);
    EXPECT_EQ(RandomGenerator(kSeedValueZero).Value(), 0.0f);
}

TEST(RandomFloat, RangeIncludesBothBoundsExactly) {
    struct Case {
        float min, max;
    };
    // Bounds where min + (max - min) does not round back to max in float.
    const Case cases[] = {{0.7f, 1.9f}, {-0.3f, 0.1f}, {0, 1}, {-5, 5}, {1e-3f, 1e4f}};
    for (const Case& c : cases) {
        // Exact equality on purpose: a value of 1 must give max itself, not a neighbouring float.
        EXPECT_EQ(RandomGenerator(kSeedValueOne).Range(c.min, c.max), c.max) << c.min << ".." << c.max;
        EXPECT_EQ(RandomGenerator(kSeedValueZero).Range(c.min, c.max), c.min) << c.min << ".." << c.max;
        RandomGenerator g(5);
        // Between the ends, rounding must not push a result past either bound.
        for (int i = 0; i < 20000; ++i) {
            const float v = g.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
        }
    }
    RandomGenerator g(3);
    EXPECT_EQ(g.Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomFloat, HugeRangeStaysFinite) {
    const float big = std::numeric_limits<float>::max();
    RandomGenerator g(11);
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is twice the largest float and would become infinite, so max -
        // min can't be formed in float.
        const float v = g.Range(-big, big);
        // NaN fails this comparison too, so the two checks also prove the result finite.
        ASSERT_GE(v, -big);
        ASSERT_LE(v, big);
    }
    EXPECT_EQ(RandomGenerator(kSeedValueOne).Range(-big, big), big);
    EXPECT_EQ(RandomGenerator(kSeedValueZero).Range(-big, big), -big);
}
