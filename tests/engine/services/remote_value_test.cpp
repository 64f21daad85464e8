// Remote values: how a value's text reads as each type, and the text each
// kind of default is held as.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/services/services.h"

using engine::BoxedValue;
using engine::RemoteValue;

namespace {

// One text and the answer each getter must give for it. The three readings are independent: "2" is
// a whole number and a real one, yet reads as false.
struct Reading {
    const char* text;
    bool boolean;
    std::int64_t whole;
    double real;
};

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The truth words match whole and in any letter case, so "oN" is true and "yes please" is not. A
// number must take up the whole text: "12abc" and " 5" give 0. The whole reading cuts toward zero,
// so "-2.9" gives -2, and a number outside the 64-bit range gives 0 instead of the nearest limit.
const Reading kReadings[] = {
    {"", false, 0, 0.0},
    {"true", true, 0, 0.0},
    {"TRUE", true, 0, 0.0},
    {"Yes", true, 0, 0.0},
    {"oN", true, 0, 0.0},
    {"1", true, 1, 1.0},
    {"false", false, 0, 0.0},
    {"no", false, 0, 0.0},
    {"off", false, 0, 0.0},
    {"0", false, 0, 0.0},
    {"2", false, 2, 2.0},
    {"yes please", false, 0, 0.0},
    {"-17", false, -17, -17.0},
    {"2.5", false, 2, 2.5},
    {"-2.9", false, -2, -2.9},
    {"1e3", false, 1000, 1000.0},
    {"9223372036854775807", false, kMax, 9223372036854775807.0},
    {"-9223372036854775808", false, kMin, -9223372036854775808.0},
    {"9223372036854775808", false, 0, 9223372036854775808.0},  // one past the 64-bit range
    {"1e19", false, 0, 1e19},
    {"-1e300", false, 0, -1e300},
    {"1e400", false, 0, 0.0},  // beyond what a double holds
    {"inf", false, 0, kInf},
    {"abc", false, 0, 0.0},
    {"12abc", false, 0, 0.0},
    {"0x10", false, 0, 0.0},
    {" 5", false, 0, 0.0},
};

class RemoteValueReading : public ::testing::TestWithParam<Reading> {};

}  // namespace

TEST_P(RemoteValueReading, ReadsTheTextAsEachType) {
    const Reading& r = GetParam();
    RemoteValue v(r.text, RemoteValue::Source::Remote);
    EXPECT_EQ(v.BooleanValue(), r.boolean);
    EXPECT_EQ(v.LongValue(), r.whole);
    // Exact equality is meant. The texts ending in 807 and 808 both round to the double 2^63, yet
    // one must read as kMax and the other as 0 above, so the whole reading cannot be worked out
    // from the double alone.
    EXPECT_EQ(v.DoubleValue(), r.real);
    EXPECT_EQ(v.StringValue(), r.text);
    EXPECT_EQ(v.source(), RemoteValue::Source::Remote);
}

INSTANTIATE_TEST_SUITE_P(RemoteTexts, RemoteValueReading, ::testing::ValuesIn(kReadings));

TEST(RemoteValue, TheEmptyValueReadsFalseZeroAndEmptyFromNoSource) {
    RemoteValue v;
    EXPECT_FALSE(v.BooleanValue());
    EXPECT_EQ(v.LongValue(), 0);
    EXPECT_EQ(v.DoubleValue(), 0.0);
    EXPECT_EQ(v.StringValue(), "");
    EXPECT_EQ(v.source(), RemoteValue::Source::Static);
}

TEST(RemoteValue, NotANumberReadsBackAsNotANumberAndAsNoWholeNumber) {
    RemoteValue v(engine::TextOf(std::numeric_limits<double>::quiet_NaN()),
                  RemoteValue::Source::Default);
    // NaN is unequal to itself, so an equality check would fail here even when the value is right.
    EXPECT_TRUE(std::isnan(v.DoubleValue()));
    EXPECT_EQ(v.LongValue(), 0);
}

namespace {

// A default in its own type, and the exact text it must be held as.
struct Held {
    BoxedValue value;
    const char* text;
};

// The spelled-out types choose which alternative each row holds. 0.1f and 0.1 must both give
// "0.1", though the float widened to a double would need many more digits. (1 << 40) + 3 is
// 1099511627779, too large for 32 bits.
const Held kHeld[] = {
    {true, "true"},
    {false, "false"},
    {std::int32_t{-7}, "-7"},
    {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    {std::int64_t{(std::int64_t{1} << 40) + 3}, "1099511627779"},
    {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
    {0.1f, "0.1"},
    {3.0f, "3"},
    {-0.0f, "-0"},
    {0.1, "0.1"},
    {1.0 / 3.0, "0.3333333333333333"},
    {1e-300, "1e-300"},
    {std::string("hello, rider"), "hello, rider"},
    {std::string(), ""},
};

class RemoteDefaultText : public ::testing::TestWithParam<Held> {};

}  // namespace

TEST_P(RemoteDefaultText, IsTheShortestTextThatReadsBackTheSame) {
    const Held& h = GetParam();
    EXPECT_EQ(engine::TextOf(h.value), h.text);
    // ... and reads back as the value given, through the matching reading.
    RemoteValue v(engine::TextOf(h.value), RemoteValue::Source::Default);
    // One overload for each type a row can hold, so std::visit compares through the getter that
    // matches. It refers to v without owning it and must not outlive it.
    struct {
        const RemoteValue& v;
        void operator()(bool b) const { EXPECT_EQ(v.BooleanValue(), b); }
        void operator()(std::int32_t i) const { EXPECT_EQ(v.LongValue(), i); }
        void operator()(std::int64_t i) const { EXPECT_EQ(v.LongValue(), i); }
        void operator()(float f) const {
            // The text "0.1" reads as the double 0.1, which differs from 0.1f widened, so the
            // reading is narrowed back to float before comparing.
            EXPECT_EQ(static_cast<float>(v.DoubleValue()), f);
            // -0.0 equals 0.0, so only the sign bit shows that "-0" kept its sign.
            EXPECT_EQ(std::signbit(v.DoubleValue()), std::signbit(f));
        }
        void operator()(double d) const { EXPECT_EQ(v.DoubleValue(), d); }
        void operator()(const std::string& s) const { EXPECT_EQ(v.StringValue(), s); }
    } readBack{v};
    std::visit(readBack, h.value);
}

INSTANTIATE_TEST_SUITE_P(RemoteDefaults, RemoteDefaultText, ::testing::ValuesIn(kHeld));
