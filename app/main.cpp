// tumbleroll: the game, and its headless level simulator.
//
//   tumbleroll [--data-dir DIR] [--seed N] [--headless] [--frames N]
//   tumbleroll sim LEVEL [--seed N] [--input FILE] [--autopilot] [--max-seconds T]
//                        [--data-dir DIR] [--remote KEY=VALUE ...] [--json]
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include <unistd.h>

#include "content/input_script.h"
#include "content/level_file.h"
#include "content/scene_table.h"
#include "content/sim_runner.h"
#include "engine/core/core.h"

namespace {

std::atomic<bool> gQuit{false};
void OnSignal(int) { gQuit = true; }

// A directory of its own under the system's temporary directory, removed at exit.
class RunDirectory {
public:
    RunDirectory() {
        path_ = std::filesystem::temp_directory_path() /
                ("tumbleroll-sim-" + std::to_string(::getpid()) + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(path_);
    }
    ~RunDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct SimArgs {
    std::string level;
    std::uint64_t seed = 0;
    std::string input;
    bool autopilot = false;
    double maxSeconds = 120;
    std::string dataDir;
    std::vector<std::string> remote;
    bool json = false;
};

int RunSimCommand(const SimArgs& a) {
    content::LevelLoad load = content::LoadLevelFile(a.level);
    if (!load.level) {
        std::cerr << load.error.Describe() << "\n";
        return 2;
    }
    content::SimOptions options;
    options.seed = a.seed;
    options.autopilot = a.autopilot;
    options.maxSeconds = a.maxSeconds;
    if (!a.input.empty()) {
        content::ScriptLoad script = content::LoadInputScript(a.input);
        if (!script.script) {
            std::cerr << script.error.Describe() << "\n";
            return 2;
        }
        options.script = script.script;
    }
    for (const std::string& kv : a.remote) {
        auto eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::cerr << "--remote " << kv << ": write KEY=VALUE, for example is_speed_boosts_enabled=true\n";
            return 2;
        }
        options.remote.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    }
    std::optional<RunDirectory> scratch;
    engine::WorldOptions world;
    world.seed = a.seed;
    if (a.dataDir.empty()) {
        scratch.emplace();
        world.dataDir = scratch->path();
    } else {
        world.dataDir = a.dataDir;
    }
    engine::Log::SetQuiet(true);
    std::optional<content::SimResult> result;
    {
        engine::World w(world);
        content::SimRun run = content::RunSim(w, *load.level, options);
        if (!run.result) {
            std::cerr << run.error << "\n";
            return 2;
        }
        result = run.result;
    }
    std::cout << (a.json ? content::ToJson(*result) + "\n" : content::ToText(*result));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tumbleroll: ride downhill, tumble, crash through the glass."};
    std::string dataDir;
    std::uint64_t seed = 0;
    bool headless = false;
    long long frames = -1;
    app.add_option("--data-dir", dataDir,
                   "Where saves and settings live (default: $XDG_DATA_HOME/tumbleroll or "
                   "~/.local/share/tumbleroll)");
    app.add_option("--seed", seed, "Seed of the random generator, for replayable runs");
    app.add_flag("--headless", headless, "Run without a window; frames are a fixed 1/60 s");
    app.add_option("--frames", frames, "Run this many frames, as fast as possible, then exit");

    SimArgs sim;
    CLI::App* simCommand = app.add_subcommand("sim", "Ride a level headless and print what happened");
    simCommand->add_option("LEVEL", sim.level, "The level file (levels/*.toml)")->required();
    simCommand->add_option("--seed", sim.seed, "Seed of the random generator");
    simCommand->add_option("--input", sim.input, "Input script: one timed action per line");
    simCommand->add_flag("--autopilot", sim.autopilot, "Start, steer round obstacles, continue at revive offers");
    simCommand->add_option("--max-seconds", sim.maxSeconds, "Game time before the run counts as a timeout")
        ->default_val(120);
    simCommand->add_option("--data-dir", sim.dataDir, "Save directory for the run (default: a fresh temporary one)");
    simCommand->add_option("--remote", sim.remote, "Remote setting for the run, KEY=VALUE (repeatable)");
    simCommand->add_flag("--json", sim.json, "Print one JSON object");

    try {
        app.parse(argc, argv);
        if (app.count("--frames") && frames < 0) throw CLI::ValidationError("--frames", "must be 0 or more");
        if (sim.maxSeconds <= 0) throw CLI::ValidationError("--max-seconds", "must be more than 0");
    } catch (const CLI::ParseError& e) {
        // Help exits 0; any bad option exits 2 with the reason.
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (*simCommand) return RunSimCommand(sim);

    engine::WorldOptions options;
    options.seed = seed;
    options.dataDir = dataDir.empty() ? engine::DefaultDataDir("tumbleroll") : std::filesystem::path(dataDir);
    engine::World world(options);
    world.SetBuildTable(content::SceneTable());
    world.StartScene(0);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (frames >= 0) {
        for (long long i = 0; i < frames && !gQuit; ++i) world.Frame();
    } else {
        // No window yet: run the loop in real time until interrupted.
        engine::Log::Info("running {} (Ctrl-C to quit); saves in {}", headless ? "headless" : "the scene loop",
                          options.dataDir.string());
        auto next = std::chrono::steady_clock::now();
        const auto frame = std::chrono::microseconds(16667);
        while (!gQuit) {
            world.Frame();
            next += frame;
            std::this_thread::sleep_until(next);
        }
    }
    engine::Log::Info("ran {} frames in scene '{}'", world.frameCount(), world.ActiveSceneName());
    return 0;
}
