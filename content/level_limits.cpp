/*
 * Tests a completely read level against the caps in LevelLimits, plus a few rules on the rider's
 * values, and returns a message for the first one broken. Plain counts go through TooMany, while
 * course length and splinters are added up here. The order of the checks decides which message a
 * level with several faults gets. ParseLevel calls this last and drops the level if any text comes
 * back.
 */
#include "content/level_limits.h"

#include <cmath>
#include <sstream>

namespace content {

namespace {

// A stream prints 0.05 and 2000 in short form, where std::to_string would pad floats with zeros to
// six decimals.
template <class T>
std::string Num(T v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::optional<std::string> TooMany(std::size_t count, int limit, const char* what) {
    // The limit itself is allowed: 64 segments pass and 65 do not.
    if (count <= static_cast<std::size_t>(limit)) return std::nullopt;
    return "the level has " + Num(count) + " " + what + "; at most " + Num(limit) + " are allowed";
}

}  // namespace

std::optional<std::string> BrokenLimit(const LevelData& level) {
    using L = LevelLimits;
    if (auto broken = TooMany(level.segments.size(), L::kSegments, "[[segment]] entries")) return broken;
    double length = 0;
    // The lengths are added up, so a level can pass the segment count and still fail here: 64
    // segments of 20 units make 1280, but 64 of 40 make 2560, over the 2000 allowed.
    for (const Segment& s : level.segments) length += s.length;
    if (length > L::kCourseLength)
        return "the course is " + Num(length) + " units long; at most " + Num(L::kCourseLength) + " are allowed";
    if (auto broken = TooMany(level.obstacles.size(), L::kObstacles, "[[obstacle]] entries")) return broken;
    for (std::size_t i = 0; i < level.obstacles.size(); ++i) {
        const engine::Vec3 s = level.obstacles[i].size;
        // The test asks whether the side lies in range and negates that, so a NaN side is refused
        // too. Entries are numbered from 1 in the message.
        for (int k = 0; k < 3; ++k)
            if (!(s[k] >= L::kObstacleMinSize && s[k] <= L::kObstacleSize))
                return "size of [[obstacle]] #" + Num(i + 1) + " must hold sides from " + Num(L::kObstacleMinSize) +
                       " to " + Num(L::kObstacleSize);
    }
    if (auto broken = TooMany(level.deadZones.size(), L::kZones, "[[dead_zone]] entries")) return broken;
    if (auto broken = TooMany(level.savePoints.size(), L::kZones, "[[save_point]] entries")) return broken;
    if (auto broken = TooMany(level.speedPads.size(), L::kZones, "[[speed_pad]] entries")) return broken;
    if (auto broken = TooMany(level.slowPatches.size(), L::kZones, "[[slow_patch]] entries")) return broken;
    if (auto broken = TooMany(level.panes.size(), L::kPanes, "[[pane]] entries")) return broken;
    int splinters = 0;
    for (std::size_t i = 0; i < level.panes.size(); ++i) {
        // A pane with the default 5 by 5 parts counts 25 splinters; 10 by 10 just reaches the 100
        // allowed for one pane.
        const int n = level.panes[i].partsX * level.panes[i].partsY;
        if (n > L::kSplintersPerPane)
            return "[[pane]] #" + Num(i + 1) + " breaks into " + Num(n) + " splinters (parts_x × parts_y); at most " +
                   Num(L::kSplintersPerPane) + " are allowed";
        splinters += n;
    }
    // The pane limits alone would let 12 panes of 100 make 1200 splinters, so the sum has its own
    // cap: six such panes reach 600 and pass, a seventh does not.
    if (splinters > L::kSplinters)
        return "the panes break into " + Num(splinters) + " splinters together; at most " + Num(L::kSplinters) +
               " are allowed";
    if (auto broken = TooMany(level.cubes.size(), L::kCubes, "[[cube]] entries")) return broken;
    const Rider& r = level.rider;
    // Equal bounds are refused as well, and so is a NaN in either one.
    if (!(r.minX < r.maxX)) return "min_x in [rider] must be below max_x";
    if (auto broken = TooMany(r.flipCurve.size(), L::kFlipCurveKeys, "flip_curve keys")) return broken;
    // The finite test is needed beside the range test, because a NaN compares false with 1000 and
    // would slip through. An empty curve skips the loop and is allowed.
    for (const engine::Keyframe& k : r.flipCurve)
        if (!std::isfinite(k.time) || !std::isfinite(k.value) || std::fabs(k.time) > 1000 || std::fabs(k.value) > 1000)
            return "each flip_curve key in [rider] must be [time, value] with numbers from -1000 to 1000";
    return std::nullopt;
}

}  // namespace content
