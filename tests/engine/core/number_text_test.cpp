/*
 * Checks that printing a number gives the shortest text that reads back as the same value, and
 * that reading accepts a whole decimal text or gives an empty result.
 */
#include "engine/core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The browser build runs the same table (tests/web), so both builds print and
// read every value alike.
TEST(NumberText, PrintsTheShortestTextThatReadsBack) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},         {-0.0, "-0"},          {0.1, "0.1"},        {1.5, "1.5"},
        {0.175, "0.175"},   {100000.0, "100000"},  {1e30, "1e+30"},     {-2.5e-8, "-2.5e-08"},
        {1.0 / 3.0, "0.3333333333333333"},         {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::NumberText(c.value), c.text);
        if (std::isfinite(c.value)) {
            EXPECT_EQ(engine::ParseDouble(c.text), c.value) << c.text;
        }
    }
    // A float is printed to its own precision; widened to double first, 0.1f would come out as
    // 0.10000000149011612.
    EXPECT_EQ(engine::NumberText(0.1f), "0.1");
    EXPECT_EQ(engine::NumberText(16777216.0f), "16777216");
    EXPECT_EQ(engine::ParseFloat("0.1"), 0.1f);
}

TEST(NumberText, ParsesOnlyAWholeDecimalText) {
    EXPECT_EQ(engine::ParseDouble("-1.25"), -1.25);
    EXPECT_EQ(engine::ParseDouble(".5"), 0.5);
    EXPECT_EQ(engine::ParseDouble("2e3"), 2000.0);
    EXPECT_TRUE(std::isinf(*engine::ParseDouble("inf")));
    EXPECT_TRUE(std::isnan(*engine::ParseDouble("nan")));
    for (const char* bad : {"", "-", "+1", " 1", "1 ", "1x", "0x10", "1e999", "abc", "1,5"})
        EXPECT_FALSE(engine::ParseDouble(bad).has_value()) << '"' << bad << '"';
    // 1e39 fits a double but is past the largest float, about 3.4e38, so overflow counts as a
    // failure and not as infinity.
    EXPECT_FALSE(engine::ParseFloat("1e39").has_value());
}

}  // namespace
