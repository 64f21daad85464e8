// The level format's limits: a level at every limit at once loads (and is
// the simulator benchmark's heaviest level); one step past any limit, or a
// value no ride can use, is refused with the reason.
#include <gtest/gtest.h>

#include <functional>

#include "content/level_file.h"
#include "content/level_limits.h"

namespace {

// The format's limits are pinned from both sides. The first test loads a file that sits exactly on
// them, the second copies that level, pushes one quantity over per case and asks BrokenLimit for
// the reason, and the third sends text through ParseLevel to see the refusal there. The second
// test leans on the first: if the file left slack under a limit, one more entry would still be
// legal and its case would fail.
const std::string kEveryLimit = TR_SOURCE_DIR "/tests/levels/every_limit.toml";

std::string Segments(int count, float length) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "[[segment]]\nlength = " + std::to_string(length) + "\n";
    return text;
}

}  // namespace

TEST(LevelLimits, ALevelAtEveryLimitLoads) {
    content::LevelLoad load = content::LoadLevelFile(kEveryLimit);
    ASSERT_TRUE(load.level) << load.error.Describe();
    using L = content::LevelLimits;
    const content::LevelData& level = *load.level;
    // The counts are compared for equality, not as upper bounds, so raising a limit without
    // filling the file up to it fails here.
    EXPECT_EQ(level.segments.size(), static_cast<std::size_t>(L::kSegments));
    EXPECT_EQ(level.obstacles.size(), static_cast<std::size_t>(L::kObstacles));
    EXPECT_EQ(level.savePoints.size(), static_cast<std::size_t>(L::kZones));
    EXPECT_EQ(level.panes.size(), static_cast<std::size_t>(L::kPanes));
    EXPECT_EQ(level.cubes.size(), static_cast<std::size_t>(L::kCubes));
    EXPECT_EQ(level.rider.flipCurve.size(), static_cast<std::size_t>(L::kFlipCurveKeys));
    // The sum is kept in double because EXPECT_DOUBLE_EQ allows a difference of only 4 ULPs, which
    // rounding in a float accumulator could exceed.
    double length = 0;
    for (const auto& s : level.segments) length += s.length;
    EXPECT_DOUBLE_EQ(length, L::kCourseLength);
    // The splinter limit is on the sum of products: a 2 by 3 pane and a 4 by 2 pane would count 6
    // + 8 = 14.
    int splinters = 0;
    for (const auto& p : level.panes) splinters += p.partsX * p.partsY;
    EXPECT_EQ(splinters, L::kSplinters);
}

TEST(LevelLimits, OneStepPastAnyLimitIsRefused) {
    content::LevelLoad load = content::LoadLevelFile(kEveryLimit);
    ASSERT_TRUE(load.level) << load.error.Describe();
    struct Case {
        const char* name;
        std::function<void(content::LevelData&)> change;
        const char* reason;
    };
    // Where one edit could cross two limits it is balanced: the new segment of length 1 is paid
    // for by taking 1 off the last one, so the course length stays the same and the segment count
    // is what gets reported.
    const Case cases[] = {
        {"a longer course", [](auto& l) { l.segments.back().length += 1; }, "units long"},
        {"one more segment", [](auto& l) { l.segments.back().length -= 1, l.segments.push_back({1, 0, 0, 12, false}); },
         "[[segment]]"},
        {"one more obstacle", [](auto& l) { l.obstacles.push_back(l.obstacles.back()); }, "[[obstacle]]"},
        {"a larger obstacle", [](auto& l) { l.obstacles[0].size.y = 30.5f; }, "sides from"},
        {"a thinner obstacle", [](auto& l) { l.obstacles[1].size.z = 0.04f; }, "sides from"},
        {"one more dead zone", [](auto& l) { l.deadZones.push_back(l.deadZones.back()); }, "[[dead_zone]]"},
        {"one more speed pad", [](auto& l) { l.speedPads.push_back(l.speedPads.back()); }, "[[speed_pad]]"},
        {"one more slow patch", [](auto& l) { l.slowPatches.push_back(l.slowPatches.back()); }, "[[slow_patch]]"},
        {"one more pane", [](auto& l) { l.panes.push_back(l.panes.back()); }, "[[pane]]"},
        {"a finer pane", [](auto& l) { l.panes[0].partsX = 11; }, "splinters"},
        {"more splinters", [](auto& l) { l.panes.back().partsX = 3; }, "splinters together"},
        {"one more cube", [](auto& l) { l.cubes.push_back(l.cubes.back()); }, "[[cube]]"},
        {"one more flip key", [](auto& l) { l.rider.flipCurve.push_back({2, 1, 0, 0}); }, "flip_curve"},
    };
    for (const Case& c : cases) {
        // Each case edits its own copy, so the changes never add up from one case to the next.
        content::LevelData level = *load.level;
        c.change(level);
        std::optional<std::string> broken = content::BrokenLimit(level);
        ASSERT_TRUE(broken) << c.name;
        EXPECT_NE(broken->find(c.reason), std::string::npos) << c.name << ": " << *broken;
    }
}

TEST(LevelLimits, FilesPastTheLimitsOrWithUnusableValuesAreRefused) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // TOML itself has nan and inf as float values, so refusing them falls to the level loader. The
    // [rider] cases add one ordinary 40-unit segment, so that a missing course cannot be the
    // reason given.
    const Case cases[] = {
        // 18 segments of 10,000 units once crashed Bullet building the course's collision tree.
        {"a course of 180,000 units", Segments(18, 10000), "units long"},
        {"a not-a-number in the flip curve", "[rider]\nflip_curve = [[0, nan]]\n" + Segments(1, 40), "flip_curve"},
        {"an infinite flip curve time", "[rider]\nflip_curve = [[inf, 1]]\n" + Segments(1, 40), "flip_curve"},
        {"an empty lane", "[rider]\nmin_x = 2\nmax_x = 2\n" + Segments(1, 40), "min_x"},
    };
    for (const Case& c : cases) {
        // The second argument only names the source in errors; no such file is read.
        content::LevelLoad load = content::ParseLevel(c.text, "limits.toml");
        EXPECT_FALSE(load.level) << c.name;
        EXPECT_NE(load.error.reason.find(c.reason), std::string::npos) << c.name << ": " << load.error.Describe();
    }
}
