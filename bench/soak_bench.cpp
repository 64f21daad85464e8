// The soak benchmark: 1,000 levels simulated one after another in one
// process, each in a world of its own, as a long play session loads level
// after level. rss_growth_mb is the growth of resident memory from the end
// of the first 24 rides (every level once, so every lazily built cache is
// warm) to the end of the last. Goal: under 5 MB.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "content/level_file.h"
#include "content/level_table.h"
#include "content/sim_runner.h"
#include "engine/core/log.h"
#include "support/temp_dir.h"

namespace {

// Resident set size of this process in MB, from /proc/self/statm.
double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_SoakThousandLevels(benchmark::State& state) {
    std::vector<content::LevelData> levels;
    for (const auto& file : content::RegularLevelFiles(std::string(TR_SOURCE_DIR) + "/levels")) {
        content::LevelLoad load = content::LoadLevelFile(file.string());
        if (!load.level) {
            state.SkipWithError(load.error.Describe().c_str());
            return;
        }
        levels.push_back(std::move(*load.level));
    }
    if (levels.empty()) {
        state.SkipWithError("no levels");
        return;
    }
    engine::Log::SetQuiet(true);
    const int rides = static_cast<int>(state.range(0));
    double warm = 0, last = 0;
    for (auto _ : state) {
        for (int i = 0; i < rides; ++i) {
            test::TempDir dir;
            engine::WorldOptions o;
            o.seed = static_cast<std::uint64_t>(i);
            o.dataDir = dir.path();
            engine::World world(o);
            content::SimOptions options;
            options.seed = o.seed;
            options.autopilot = true;
            content::SimRun run = content::RunSim(world, levels[static_cast<std::size_t>(i) % levels.size()], options);
            if (!run.result) {
                state.SkipWithError(run.error.c_str());
                return;
            }
            if (i + 1 == static_cast<int>(levels.size())) warm = ResidentMb();
        }
        last = ResidentMb();
    }
    state.counters["rss_warm_mb"] = warm;
    state.counters["rss_end_mb"] = last;
    state.counters["rss_growth_mb"] = last - warm;
}

}  // namespace

BENCHMARK(BM_SoakThousandLevels)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
