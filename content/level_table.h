// `tumbleroll sim --all`: rides every regular level with the autopilot at
// several skills and with hands off, over several seeds, and sums it up per
// level for the level designer (a table, or the same as JSON).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "content/sim_runner.h"

namespace content {

// The regular levels in play order: levels/NN_*.toml, by name.
std::vector<std::filesystem::path> RegularLevelFiles(const std::filesystem::path& levelsDir);

struct TableOptions {
    int seeds = 10;                 // seeds 1..N per skill
    std::vector<float> skills{1};   // autopilot skills, one column each
    bool handsOff = true;           // also ride each seed without steering
    int jobs = 1;                   // rides at once (separate processes); 1 rides in this process
    double maxSeconds = 120;
};

struct LevelRow {
    std::string file, name, world, vehicle;
    float length = 0;         // world units, start to finish obstacle
    double cleanSeconds = -1; // start to the finish obstacle in the fastest ride without a fall; -1: none
    std::vector<double> winRate;  // per skill, 0..1
    double handsOffWinRate = -1;  // -1 when not ridden
    double falls = 0;         // mean falls per ride at the first skill
    float bestMultiplier = 0; // highest score multiplier reached at the first skill
    double meanMultiplier = 0;
};

// Rides every level; `progress(done, total)` is called as rides finish.
// Fails (empty, with `error`) when a ride cannot run.
std::vector<LevelRow> RideLevelTable(const std::vector<LevelData>& levels, const TableOptions& options,
                                     const std::function<void(int, int)>& progress, std::string& error);

std::string TableText(const std::vector<LevelRow>& rows, const TableOptions& options);
std::string TableJson(const std::vector<LevelRow>& rows, const TableOptions& options);

}  // namespace content
