/*
 * Turns levels × skill columns × seeds into a flat list of rides, runs each in a world of its own
 * and folds the results into one row per level, which is then printed as a Markdown table or JSON.
 * A ride's position in that list identifies it throughout: it picks the work, travels back from a
 * worker process and says where the result is stored. The rows therefore do not depend on the
 * order in which rides finish. The two printers expect the same options the rows were made with,
 * because these decide which columns exist.
 */
#include "content/level_table.h"

#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <map>
#include <sstream>

#include "content/course.h"
#include "content/world_look.h"

namespace content {

namespace {

// One unit of work. Seeds count from 1, while level and column are indices from 0.
struct Ride {
    int level, column, seed;  // column: a skill, or the last one for hands off
};

struct RideResult {
    bool win = false;
    int falls = 0;
    float multiplier = 0;
    // Stays -1 after a fall or when the finish was not reached; the summary tests for >= 0 before
    // using it.
    double clean = -1;  // seconds from the start to the finish obstacle without a fall
};

const char* VehicleName(Vehicle v) {
    switch (v) {
        case Vehicle::SkateBoard: return "SkateBoard";
        case Vehicle::RollerSkate: return "RollerSkate";
        case Vehicle::Bicycle: return "Bicycle";
    }
    return "?";
}

// Runs one ride from nothing: a new world, a new data directory and one seed for both the world
// and the run. Files left by one ride cannot reach another, even when several processes ride at
// once.
RideResult RideOnce(const LevelData& level, float skill, bool steering, int seed, double maxSeconds) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tumbleroll-table-XXXXXX").string();
    // mkdtemp replaces the X's in this buffer, so dir points into pattern and pattern has to
    // outlive every use of it.
    char* dir = pattern.data();
    RideResult out;
    if (!::mkdtemp(dir)) return out;
    {
        // The world lives in this inner block so that it is destroyed before its data directory is
        // removed below.
        engine::WorldOptions wo;
        wo.seed = static_cast<std::uint64_t>(seed);
        wo.dataDir = dir;
        wo.dataDirIsThrowaway = true;  // a directory of its own, removed after the ride
        engine::World world(wo);
        SimOptions options;
        options.seed = static_cast<std::uint64_t>(seed);
        options.autopilot = true;
        options.skill = skill;
        options.steering = steering;
        options.maxSeconds = maxSeconds;
        SimRun run = RunSim(world, level, options);
        if (run.result) {
            const SimResult& r = *run.result;
            out.win = r.outcome == "win";
            out.falls = r.falls;
            out.multiplier = r.scoreMultiplier;
            // The clean time runs from the first start event to the first finish event after it: a
            // start at 0.5 and a finish at 42.5 give 42. It asks for no falls but not for a win.
            if (r.falls == 0) {
                double start = -1;
                for (const SimEvent& e : r.events) {
                    if (e.name == "OnStartGame" && start < 0) start = e.t;
                    if (e.name == "OnOPlayerReachGameEnding" && start >= 0) {
                        out.clean = e.t - start;
                        break;
                    }
                }
            }
        }
    }
    // The error code overload keeps a failed cleanup from throwing and losing a finished ride.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return out;
}

// One result as a line of text, the form in which a worker sends it. Ride 7, won without a fall at
// multiplier 2.5 in 41.25 seconds, becomes "7 1 0 2.5000 41.2500".
std::string Encode(int index, const RideResult& r) {
    char line[128];
    std::snprintf(line, sizeof line, "%d %d %d %.4f %.4f\n", index, r.win ? 1 : 0, r.falls,
                  static_cast<double>(r.multiplier), r.clean);
    return line;
}

// Reads back a line from Encode and accepts it only when all five fields parse. On false, index
// and r may already be partly written, so the caller must drop them.
bool Decode(const std::string& line, int& index, RideResult& r) {
    int win = 0;
    float mult = 0;
    double clean = -1;
    if (std::sscanf(line.c_str(), "%d %d %d %f %lf", &index, &win, &r.falls, &mult, &clean) != 5) return false;
    r.win = win != 0;
    r.multiplier = mult;
    r.clean = clean;
    return true;
}

}  // namespace

std::vector<std::filesystem::path> RegularLevelFiles(const std::filesystem::path& levelsDir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error code, a directory that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(levelsDir, ec)) {
        const std::string name = entry.path().filename().string();
        // The cast matters because isdigit is undefined for negative char values, which non-ASCII
        // file names can contain.
        if (entry.path().extension() == ".toml" && name.size() > 3 && std::isdigit(static_cast<unsigned char>(name[0])) &&
            std::isdigit(static_cast<unsigned char>(name[1])) && name[2] == '_')
            files.push_back(entry.path());
    }
    // Directory order is unspecified. With exactly two leading digits, sorting by path is also
    // sorting by number.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<LevelRow> RideLevelTable(const std::vector<LevelData>& levels, const TableOptions& options,
                                     const std::function<void(int, int)>& progress, std::string& error) {
    // Skills take columns 0 and up, and hands off takes the one after them. Three levels with two
    // skills, hands off and 10 seeds make 3 × 3 × 10 = 90 rides.
    const int columns = static_cast<int>(options.skills.size()) + (options.handsOff ? 1 : 0);
    std::vector<Ride> rides;
    for (int l = 0; l < static_cast<int>(levels.size()); ++l)
        for (int c = 0; c < columns; ++c)
            for (int s = 1; s <= options.seeds; ++s) rides.push_back({l, c, s});
    const int total = static_cast<int>(rides.size());
    std::vector<RideResult> results(rides.size());
    // Turns a list index into a ride, both for the loop in this process and for the workers. With
    // two skills, column 2 is hands off: steering is off and skill is passed as 1.
    auto ride = [&](int i) {
        const Ride& r = rides[static_cast<std::size_t>(i)];
        bool handsOff = r.column >= static_cast<int>(options.skills.size());
        float skill = handsOff ? 1.0f : options.skills[static_cast<std::size_t>(r.column)];
        return RideOnce(levels[static_cast<std::size_t>(r.level)], skill, !handsOff, r.seed, options.maxSeconds);
    };
    int done = 0;
    // clamp needs its upper bound to be no lower than its lower one, hence max(1, total). With no
    // rides at all this gives 1 job, and no process is started.
    const int jobs = std::clamp(options.jobs, 1, std::max(1, total));
    if (jobs == 1) {
        for (int i = 0; i < total; ++i) {
            results[static_cast<std::size_t>(i)] = ride(i);
            if (progress) progress(++done, total);
        }
    } else {
        // Worker processes take the next ride not yet taken, one at a time (a
        // counter shared by all of them), and send one line per ride back, so
        // a worker that drew short rides takes more of them.
        void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                              -1, 0);
        if (shared == MAP_FAILED) {
            error = "cannot start the riders: no shared memory";
            return {};
        }
        static_assert(std::atomic<int>::is_always_lock_free, "the counter is shared between processes");
        // The counter is made before the first fork, so every worker inherits the same shared
        // mapping. fetch_add then hands out each index once, without a lock between the processes.
        auto* next = new (shared) std::atomic<int>(0);
        std::vector<pid_t> workers;
        std::vector<int> pipes;
        std::vector<std::string> pending;
        for (int w = 0; w < jobs; ++w) {
            int fds[2];
            if (::pipe(fds) != 0) {
                error = "cannot start the riders: no pipe";
                break;
            }
            // A worker inherits the levels and the ride list as they are now, so only results need
            // to travel. The parent closes its write end before the next fork; otherwise later
            // workers would hold it too and the end of this pipe would come late.
            pid_t pid = ::fork();
            if (pid == 0) {
                ::close(fds[0]);
                for (int i = next->fetch_add(1); i < total; i = next->fetch_add(1)) {
                    std::string line = Encode(i, ride(i));
                    if (::write(fds[1], line.data(), line.size()) < 0) break;
                }
                ::close(fds[1]);
                // Leaves without running exit handlers or flushing stdio buffers copied from the
                // parent, which would print their contents twice.
                std::_Exit(0);
            }
            ::close(fds[1]);
            if (pid < 0) {
                ::close(fds[0]);
                // Leaving the loop does not return yet: workers already started are still read to
                // the end and waited for, and then error makes the result empty.
                error = "cannot start the riders: fork failed";
                break;
            }
            workers.push_back(pid);
            pipes.push_back(fds[0]);
            pending.emplace_back();
        }
        // Marks which rides reported back, since a default result looks the same as a real loss.
        std::vector<bool> got(rides.size(), false);
        std::size_t open = pipes.size();
        while (open > 0) {
            std::vector<pollfd> polls;
            // Closed pipes stay in the list as -1, which poll ignores, so positions keep matching
            // pending.
            for (int fd : pipes) polls.push_back({fd, POLLIN, 0});
            if (::poll(polls.data(), polls.size(), -1) < 0) break;
            for (std::size_t p = 0; p < polls.size(); ++p) {
                if (pipes[p] < 0 || !(polls[p].revents & (POLLIN | POLLHUP))) continue;
                char buffer[4096];
                ssize_t n = ::read(pipes[p], buffer, sizeof buffer);
                // Zero is the end of the pipe, reached when the worker has exited. A read error is
                // handled the same way, and rides still owed show up as gaps in got.
                if (n <= 0) {
                    ::close(pipes[p]);
                    pipes[p] = -1;
                    --open;
                    continue;
                }
                // A read can stop in the middle of a line: "7 1 0 2.50" waits here until "00
                // 41.2500" and its newline arrive. Only full lines are decoded.
                pending[p].append(buffer, static_cast<std::size_t>(n));
                std::size_t nl;
                while ((nl = pending[p].find('\n')) != std::string::npos) {
                    int index = -1;
                    RideResult r;
                    // The range check guards the two writes below, as the index comes from text.
                    if (Decode(pending[p].substr(0, nl), index, r) && index >= 0 && index < total) {
                        results[static_cast<std::size_t>(index)] = r;
                        got[static_cast<std::size_t>(index)] = true;
                        if (progress) progress(++done, total);
                    }
                    pending[p].erase(0, nl + 1);
                }
            }
        }
        for (pid_t pid : workers) ::waitpid(pid, nullptr, 0);
        ::munmap(shared, sizeof(std::atomic<int>));
        // An earlier start error is kept, as it explains the gaps better.
        if (error.empty() && std::count(got.begin(), got.end(), false) > 0) error = "a rider process stopped early";
        if (!error.empty()) return {};
    }

    std::vector<LevelRow> rows;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const LevelData& level = levels[l];
        LevelRow row;
        row.file = std::filesystem::path(level.file).filename().string();
        row.name = level.name;
        row.world = level.world.present ? WorldName(level.world.kind) : "-";
        row.vehicle = VehicleName(level.rider.vehicle);
        // Without a finish obstacle the length of the whole course stands in for the distance.
        row.length = level.finish.present ? level.finish.z - level.rider.startZ : Course(level).Length();
        row.winRate.assign(options.skills.size(), 0);
        int firstCount = 0;
        for (std::size_t i = 0; i < rides.size(); ++i) {
            const Ride& r = rides[i];
            if (r.level != static_cast<int>(l)) continue;
            const RideResult& res = results[i];
            if (r.column < static_cast<int>(options.skills.size())) {
                // Each win adds its share of the seeds, so 7 wins out of 10 add up to 0.7.
                row.winRate[static_cast<std::size_t>(r.column)] += res.win ? 1.0 / options.seeds : 0;
                // The fastest clean ride is taken over all the skills; hands-off rides do not
                // count.
                if (res.clean >= 0 && (row.cleanSeconds < 0 || res.clean < row.cleanSeconds)) row.cleanSeconds = res.clean;
                // Falls and multipliers describe the first skill only. They are summed here and
                // divided by firstCount after the loop, which skips the division when no skill was
                // given.
                if (r.column == 0) {
                    row.falls += res.falls;
                    row.meanMultiplier += res.multiplier;
                    row.bestMultiplier = std::max(row.bestMultiplier, res.multiplier);
                    ++firstCount;
                }
            } else {
                // The first hands-off ride turns the "not ridden" -1 into 0 before anything is
                // added.
                if (row.handsOffWinRate < 0) row.handsOffWinRate = 0;
                row.handsOffWinRate += res.win ? 1.0 / options.seeds : 0;
            }
        }
        if (firstCount > 0) {
            row.falls /= firstCount;
            row.meanMultiplier /= firstCount;
        }
        rows.push_back(row);
    }
    return rows;
}

// The header, the separator line and the rows each add the skill and hands-off columns under the
// same conditions; a column changed in one must be changed in all three.
std::string TableText(const std::vector<LevelRow>& rows, const TableOptions& options) {
    std::ostringstream out;
    out << "| # | level | world | vehicle | length | clean ride |";
    // Two significant digits, so a skill of 0.875 is headed 0.88.
    for (float s : options.skills) out << " win @" << std::setprecision(2) << s << " |";
    if (options.handsOff) out << " hands off |";
    out << " falls | multiplier |\n|---|---|---|---|---:|---:|";
    for (std::size_t i = 0; i < options.skills.size(); ++i) out << "---:|";
    if (options.handsOff) out << "---:|";
    out << "---:|---:|\n";
    int n = 0;
    for (const LevelRow& r : rows) {
        char buf[64];
        out << "| " << ++n << " | " << (r.name.empty() ? r.file : r.name) << " | " << r.world << " | " << r.vehicle << " | ";
        std::snprintf(buf, sizeof buf, "%.0f m", static_cast<double>(r.length));
        out << buf << " | ";
        if (r.cleanSeconds >= 0) std::snprintf(buf, sizeof buf, "%.1f s", r.cleanSeconds);
        else std::snprintf(buf, sizeof buf, "-");
        out << buf << " |";
        for (double w : r.winRate) {
            std::snprintf(buf, sizeof buf, " %.0f%% |", w * 100);
            out << buf;
        }
        if (options.handsOff) {
            std::snprintf(buf, sizeof buf, " %.0f%% |", r.handsOffWinRate * 100);
            out << buf;
        }
        std::snprintf(buf, sizeof buf, " %.1f | x%.1f (best x%g) |\n", r.falls, r.meanMultiplier,
                      static_cast<double>(r.bestMultiplier));
        out << buf;
    }
    return out.str();
}

// The ordered JSON type keeps keys in the order they are set here. Numbers are rounded by scaling:
// a win rate of 0.66667 becomes 667 / 1000 = 0.667.
std::string TableJson(const std::vector<LevelRow>& rows, const TableOptions& options) {
    nlohmann::ordered_json j;
    j["seeds"] = options.seeds;
    j["skills"] = options.skills;
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const LevelRow& r : rows) {
        nlohmann::ordered_json l;
        l["file"] = r.file;
        l["level"] = r.name;
        l["world"] = r.world;
        l["vehicle"] = r.vehicle;
        l["length"] = std::round(r.length * 10) / 10;
        // No clean ride is written as null, so that -1 is not taken for a time.
        l["clean_seconds"] = r.cleanSeconds >= 0 ? nlohmann::ordered_json(std::round(r.cleanSeconds * 100) / 100)
                                                 : nlohmann::ordered_json(nullptr);
        nlohmann::ordered_json wins = nlohmann::ordered_json::object();
        for (std::size_t i = 0; i < options.skills.size(); ++i) {
            std::ostringstream key;
            // The stream writes the short form of the skill, so 0.5 gives the key "0.5" and 1
            // gives "1".
            key << options.skills[i];
            wins[key.str()] = std::round(r.winRate[i] * 1000) / 1000;
        }
        l["win_rate"] = wins;
        if (options.handsOff) l["hands_off_win_rate"] = std::round(r.handsOffWinRate * 1000) / 1000;
        l["falls"] = std::round(r.falls * 100) / 100;
        l["mean_multiplier"] = std::round(r.meanMultiplier * 100) / 100;
        l["best_multiplier"] = r.bestMultiplier;
        levels.push_back(l);
    }
    j["levels"] = levels;
    return j.dump();
}

}  // namespace content
