// tumbleroll: the game, its screenshot mode, and its headless level simulator.
//
//   tumbleroll [--level FILE] [--window WxH] [--fullscreen] [--gles] [--seed N] [--data-dir DIR]
//   tumbleroll --headless [--frames N] [--level FILE]
//   tumbleroll --screenshot OUT.png --at SECONDS [--level FILE] [--input SCRIPT | --autopilot]
//   tumbleroll sim LEVEL [--seed N] [--input FILE] [--autopilot] [--max-seconds T]
//                        [--data-dir DIR] [--remote KEY=VALUE ...] [--json]
//   tumbleroll level-format
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "content/input_script.h"
#include "content/level_preview.h"
#include "content/level_table.h"
#include "content/level_file.h"
#include "content/level_items.h"
#include "content/level_scene.h"
#include "content/scene_table.h"
#include "content/sim_runner.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "screens/level_keys.h"

namespace {

std::atomic<bool> gQuit{false};
void OnSignal(int) { gQuit = true; }

// A directory of its own under the system's temporary directory, removed at exit.
class RunDirectory {
public:
    RunDirectory() {
        path_ = std::filesystem::temp_directory_path() /
                ("tumbleroll-run-" + std::to_string(::getpid()) + "-" +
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

// The level played when none is named: the first file in levels/.
std::string DefaultLevel(const char* argv0) {
    for (std::filesystem::path dir : {std::filesystem::path("levels"),
                                      std::filesystem::path(argv0).parent_path() / ".." / "levels"}) {
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (entry.path().extension() == ".toml") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        if (!files.empty()) return files.front().string();
    }
    return "levels/01_first_street.toml";
}

bool ParseSize(const std::string& text, int& w, int& h) {
    char x = 0;
    std::istringstream in(text);
    return (in >> w >> x >> h) && x == 'x' && w >= 64 && h >= 64 && w <= 8192 && h <= 8192 && in.eof();
}

std::optional<content::LevelData> LoadOrReport(const std::string& path) {
    content::LevelLoad load = content::LoadLevelFile(path);
    if (!load.level) std::cerr << load.error.Describe() << "\n";
    return load.level;
}

struct Args {
    std::string dataDir;
    std::uint64_t seed = 0;
    bool headless = false;
    long long frames = -1;
    std::string level;
    std::string window = "540x960";
    bool fullscreen = false;
    bool gles = false;
    bool noShadows = false;
    bool noSound = false;
    std::string screenshot;
    double at = 0;
    std::string input;
    bool autopilot = false;
};

struct SimArgs {
    std::string level;
    std::uint64_t seed = 0;
    std::string input;
    bool autopilot = false;
    std::vector<float> skills;
    bool all = false;
    int seeds = 10;
    int jobs = 0;
    double maxSeconds = 120;
    std::string dataDir;
    std::vector<std::string> remote;
    bool json = false;
};

bool ReadScript(const std::string& path, content::SimOptions& options) {
    if (path.empty()) return true;
    content::ScriptLoad script = content::LoadInputScript(path);
    if (!script.script) {
        std::cerr << script.error.Describe() << "\n";
        return false;
    }
    options.script = script.script;
    return true;
}

// Rides every regular level and prints the level table.
int RunSimAll(const SimArgs& a, const char* argv0) {
    std::filesystem::path dir = "levels";
    if (!std::filesystem::is_directory(dir)) dir = std::filesystem::path(argv0).parent_path() / ".." / "levels";
    std::vector<content::LevelData> levels;
    for (const std::filesystem::path& file : content::RegularLevelFiles(dir)) {
        std::optional<content::LevelData> level = LoadOrReport(file.string());
        if (!level) return 2;
        levels.push_back(std::move(*level));
    }
    if (levels.empty()) {
        std::cerr << "sim --all: no levels (NN_name.toml) in " << dir.string() << "\n";
        return 2;
    }
    content::TableOptions options;
    options.seeds = a.seeds;
    if (!a.skills.empty()) options.skills = a.skills;
    options.maxSeconds = a.maxSeconds;
    options.jobs = a.jobs > 0 ? a.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    engine::Log::SetQuiet(true);
    const bool tty = ::isatty(2) != 0;
    auto started = std::chrono::steady_clock::now();
    int lastShown = -1;
    std::string error;
    std::vector<content::LevelRow> rows = content::RideLevelTable(
        levels, options,
        [&](int done, int total) {
            // A progress line on the terminal; every tenth on a log.
            int percent = done * 100 / total;
            if (tty) std::cerr << "\rriding " << done << "/" << total << " (" << percent << "%)" << std::flush;
            else if (percent / 10 != lastShown) std::cerr << "riding " << done << "/" << total << "\n";
            lastShown = percent / 10;
        },
        error);
    if (tty) std::cerr << "\n";
    if (!error.empty()) {
        std::cerr << "sim --all: " << error << "\n";
        return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (a.json) {
        std::cout << content::TableJson(rows, options) << "\n";
    } else {
        std::cout << content::TableText(rows, options);
        std::cout << "\n" << levels.size() << " levels x " << options.seeds << " seeds x "
                  << options.skills.size() + 1 << " riders in " << std::fixed << std::setprecision(1) << seconds
                  << " s on " << options.jobs << " processes\n";
    }
    return 0;
}

int RunSimCommand(const SimArgs& a, const char* argv0) {
    if (a.all) return RunSimAll(a, argv0);
    if (a.level.empty()) {
        std::cerr << "sim: give a LEVEL file, or --all\n";
        return 2;
    }
    std::optional<content::LevelData> level = LoadOrReport(a.level);
    if (!level) return 2;
    content::SimOptions options;
    options.seed = a.seed;
    options.autopilot = a.autopilot || !a.skills.empty();
    if (!a.skills.empty()) options.skill = a.skills.front();
    options.maxSeconds = a.maxSeconds;
    if (!ReadScript(a.input, options)) return 2;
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
    if (a.dataDir.empty()) scratch.emplace();
    world.dataDir = a.dataDir.empty() ? scratch->path() : std::filesystem::path(a.dataDir);
    engine::Log::SetQuiet(true);
    std::optional<content::SimResult> result;
    {
        engine::World w(world);
        content::SimRun run = content::RunSim(w, *level, options);
        if (!run.result) {
            std::cerr << run.error << "\n";
            return 2;
        }
        result = run.result;
    }
    std::cout << (a.json ? content::ToJson(*result) + "\n" : content::ToText(*result));
    return 0;
}

// Rides the level exactly as `sim` would up to --at seconds, then renders one
// frame offscreen and writes it as a PNG.
int RunScreenshot(const Args& a, const content::LevelData& level, int width, int height) {
    content::SimOptions options;
    options.seed = a.seed;
    options.autopilot = a.autopilot;
    options.maxSeconds = a.at + 1;
    if (!ReadScript(a.input, options)) return 2;
    RunDirectory scratch;
    engine::WorldOptions wo;
    wo.seed = a.seed;
    wo.dataDir = a.dataDir.empty() ? scratch.path() : std::filesystem::path(a.dataDir);
    engine::Log::SetQuiet(true);
    engine::World world(wo);
    world.input().screenWidth = width;
    world.input().screenHeight = height;
    content::SimSession session(world, level, options);
    if (!session.Start()) {
        std::cerr << session.error() << "\n";
        return 2;
    }
    while (session.seconds() + 1e-9 < a.at && session.Step()) {
    }
    // A ride that ended before the moment goes on as the game would (the dance).
    while (session.seconds() + 1e-9 < a.at) world.Frame();
    engine::RenderOptions ro;
    ro.width = width;
    ro.height = height;
    ro.offscreen = true;
    ro.gles = a.gles;
    ro.shadows = !a.noShadows;
    auto& renderer = world.Subsystem<engine::Renderer>();
    if (!renderer.Open(ro)) {
        std::cerr << "cannot render: " << renderer.error() << "\n";
        return 1;
    }
    world.Frame();  // one more frame so the cameras and animation settle into the picture
    if (!renderer.Screenshot(a.screenshot)) {
        std::cerr << "cannot write " << a.screenshot << "\n";
        return 1;
    }
    std::cout << "wrote " << a.screenshot << " at " << session.seconds() << " s\n";
    return 0;
}

// Plays the level in a window (or headless): a click or Space starts, C and S
// answer a revive offer, R reloads.
int RunGame(const Args& a, const content::LevelData& level, int width, int height) {
    engine::WorldOptions options;
    options.seed = a.seed;
    options.dataDir = a.dataDir.empty() ? engine::DefaultDataDir("tumbleroll") : std::filesystem::path(a.dataDir);
    engine::World world(options);
    world.input().screenWidth = width;
    world.input().screenHeight = height;
    std::vector<engine::SceneDefinition> table = content::SceneTable();
    table.push_back({"Level", [&level](engine::World& w) {
                         content::BuildLevelScene(w, level);
                         w.CreateObject("LevelKeys").AddComponent<LevelKeys>();
                     }});
    world.SetBuildTable(table);
    world.StartScene(0);
    world.LoadScene(1);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (a.headless) {
        long long n = a.frames >= 0 ? a.frames : -1;
        for (long long i = 0; (n < 0 || i < n) && !gQuit; ++i) world.Frame();
        engine::Log::Info("ran {} frames in scene '{}'", world.frameCount(), world.ActiveSceneName());
        return 0;
    }
    engine::RenderOptions ro;
    ro.width = width;
    ro.height = height;
    ro.fullscreen = a.fullscreen;
    ro.gles = a.gles;
    ro.shadows = !a.noShadows;
    auto& renderer = world.Subsystem<engine::Renderer>();
    if (!renderer.Open(ro)) {
        std::cerr << "cannot open a window: " << renderer.error() << "\n"
                  << "(on a machine without a display, use --headless or --screenshot)\n";
        return 1;
    }
    world.SetInputSource(renderer.window()->MakeInputSource(world));
    // Without a sound device the game plays on silently.
    struct Sound {
        explicit Sound(bool on) {
            if (on) engine::AudioDevice::Open();
        }
        ~Sound() { engine::AudioDevice::Close(); }
    } sound(!a.noSound);
    engine::Log::Info("{}: click or Space to start, steer with the mouse or arrow keys, F flips; "
                      "C/S answer a revive offer, R restarts", level.name);
    auto last = std::chrono::steady_clock::now();
    long long frame = 0;
    while (!gQuit && !renderer.window()->ShouldQuit() && (a.frames < 0 || frame < a.frames)) {
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        world.Frame(std::clamp(dt, 1.0f / 240.0f, 0.1f));
        ++frame;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tumbleroll: ride downhill, tumble, crash through the glass."};
    Args a;
    app.add_option("--level", a.level, "Level file to play (default: the first in levels/)");
    app.add_option("--data-dir", a.dataDir,
                   "Where saves and settings live (default: $XDG_DATA_HOME/tumbleroll or "
                   "~/.local/share/tumbleroll)");
    app.add_option("--seed", a.seed, "Seed of the random generator, for replayable runs");
    app.add_option("--window", a.window, "Window size WxH in pixels (default 540x960, portrait)");
    app.add_flag("--fullscreen", a.fullscreen, "Fill the screen");
    app.add_flag("--gles", a.gles, "Render with OpenGL ES 3.0, as on a phone");
    app.add_flag("--no-shadows", a.noShadows, "Turn the sun's shadows off");
    app.add_flag("--no-sound", a.noSound, "Play without sound (the window game; the others are always silent)");
    app.add_flag("--headless", a.headless, "Run without a window; frames are a fixed 1/60 s");
    app.add_option("--frames", a.frames, "Run this many frames, then exit");
    app.add_option("--screenshot", a.screenshot, "Render offscreen to this PNG file (with --at)");
    app.add_option("--at", a.at, "Seconds of game time into the ride for --screenshot");
    app.add_option("--input", a.input, "Input script for --screenshot (see `sim`)");
    app.add_flag("--autopilot", a.autopilot, "Let the autopilot ride, for --screenshot");

    SimArgs sim;
    CLI::App* simCommand = app.add_subcommand("sim", "Ride a level headless and print what happened");
    simCommand->add_option("LEVEL", sim.level, "The level file (levels/*.toml)");
    simCommand->add_flag("--all", sim.all, "Ride every regular level and print the level table");
    simCommand->add_option("--seeds", sim.seeds, "With --all: seeds per level and rider (default 10)")
        ->check(CLI::Range(1, 10000));
    simCommand->add_option("--skill", sim.skills,
                           "Autopilot skill 0..1 (1: its best); with --all one table column per skill")
        ->check(CLI::Range(0.0, 1.0));
    simCommand->add_option("--jobs", sim.jobs, "With --all: rides at once (default: one per core)")
        ->check(CLI::Range(1, 1024));
    simCommand->add_option("--seed", sim.seed, "Seed of the random generator");
    simCommand->add_option("--input", sim.input, "Input script: one timed action per line");
    simCommand->add_flag("--autopilot", sim.autopilot, "Start, steer round obstacles, continue at revive offers");
    simCommand->add_option("--max-seconds", sim.maxSeconds, "Game time before the run counts as a timeout")
        ->default_val(120);
    simCommand->add_option("--data-dir", sim.dataDir, "Save directory for the run (default: a fresh temporary one)");
    simCommand->add_option("--remote", sim.remote, "Remote setting for the run, KEY=VALUE (repeatable)");
    simCommand->add_flag("--json", sim.json, "Print one JSON object");

    CLI::App* formatCommand =
        app.add_subcommand("level-format", "Print every table a level file may hold, with its keys");

    std::string previewLevel, previewOut;
    CLI::App* previewCommand =
        app.add_subcommand("preview", "Draw a level from above, from the side and at the start, as one PNG");
    previewCommand->add_option("LEVEL", previewLevel, "The level file")->required();
    previewCommand->add_option("OUT", previewOut, "The PNG to write")->required();

    int width = 540, height = 960;
    try {
        app.parse(argc, argv);
        if (app.count("--frames") && a.frames < 0) throw CLI::ValidationError("--frames", "must be 0 or more");
        if (sim.maxSeconds <= 0) throw CLI::ValidationError("--max-seconds", "must be more than 0");
        if (!ParseSize(a.window, width, height))
            throw CLI::ValidationError("--window", "write WIDTHxHEIGHT, for example 540x960");
        if (!a.screenshot.empty() && (!app.count("--at") || a.at < 0))
            throw CLI::ValidationError("--screenshot", "needs --at SECONDS (0 or more)");
        if (!a.input.empty() && a.autopilot)
            throw CLI::ValidationError("--input", "give either --input or --autopilot, not both");
    } catch (const CLI::ParseError& e) {
        // Help exits 0; any bad option exits 2 with the reason.
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (*simCommand) return RunSimCommand(sim, argv[0]);
    if (*formatCommand) {
        std::cout << content::LevelFormat();
        return 0;
    }
    if (*previewCommand) {
        std::optional<content::LevelData> level = LoadOrReport(previewLevel);
        if (!level) return 2;
        engine::Log::SetQuiet(true);
        std::string error;
        if (!content::RenderLevelPreview(*level, previewOut, error)) {
            std::cerr << "preview: " << error << "\n";
            return 1;
        }
        std::cout << "wrote " << previewOut << "\n";
        return 0;
    }

    std::optional<content::LevelData> level = LoadOrReport(a.level.empty() ? DefaultLevel(argv[0]) : a.level);
    if (!level) return 2;
    if (!a.screenshot.empty()) return RunScreenshot(a, *level, width, height);
    return RunGame(a, *level, width, height);
}
