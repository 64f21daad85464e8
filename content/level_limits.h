// What a level may hold at most, so that any level a designer (or anyone)
// writes loads fast and rides at least 100 times faster than real time in
// the simulator. Far above any real level; checked after a file is read.
#pragma once

#include <optional>
#include <string>

#include "content/level_data.h"

namespace content {

struct LevelLimits {
    static constexpr float kCourseLength = 2000;       // world units, all segments together
    static constexpr int kSegments = 64;
    static constexpr int kObstacles = 64;
    static constexpr float kObstacleSize = 30;         // world units, each side of an obstacle
    static constexpr float kObstacleMinSize = 0.05f;   // thinner boxes fall through the course
    static constexpr int kZones = 32;                  // each of dead zones, save points, speed pads, slow patches
    static constexpr int kPanes = 12;
    static constexpr int kSplintersPerPane = 100;      // parts_x × parts_y
    static constexpr int kSplinters = 600;             // all panes together
    static constexpr int kCubes = 24;
    static constexpr int kFlipCurveKeys = 64;
};

// The first limit the level breaks, as "what: why" text, or nothing.
std::optional<std::string> BrokenLimit(const LevelData& level);

}  // namespace content
