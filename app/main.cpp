// tumbleroll: the game, its screenshot mode, and its headless level simulator.
//
//   tumbleroll [--level FILE | --autopilot] [--window WxH] [--fullscreen] [--gles] [--seed N] [--data-dir DIR]
//              [--record FILE] [--remote-config-url URL] [--analytics-url URL]
//   tumbleroll --replay FILE [--headless]
//   tumbleroll --headless [--input SCRIPT | --autopilot] [--max-seconds T] [--data-dir DIR] [--seed N]
//              [--remote KEY=VALUE ...] [--json] [--shot SECONDS FILE ...] [--platform P]
//   tumbleroll --headless --level FILE [--frames N]
//   tumbleroll --screenshot OUT.png --at SECONDS [--level FILE] [--input SCRIPT | --autopilot]
//   tumbleroll sim LEVEL [--seed N] [--input FILE] [--autopilot] [--max-seconds T]
//                        [--data-dir DIR] [--remote KEY=VALUE ...] [--json] [--record FILE | --replay FILE]
//   tumbleroll level-format
//   tumbleroll events [--data-dir DIR]
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <thread>

#include "content/input_recording.h"
#include "content/input_script.h"
#include "content/level_reload.h"
#include "content/replay.h"
#include "content/level_preview.h"
#include "content/level_table.h"
#include "content/level_file.h"
#include "content/boot_scene.h"
#include "content/game_session.h"
#include "content/level_items.h"
#include "content/level_scene.h"
#include "content/one_level.h"
#include "content/online_services.h"
#include "content/page_state.h"
#include "content/scene_table.h"
#include "content/sim_runner.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/main_loop.h"
#include "engine/core/number_text.h"
#include "engine/render/render.h"

namespace {

std::atomic<bool> gQuit{false};
void OnSignal(int) { gQuit = true; }

// A directory of its own under the system's temporary directory, removed at exit.
class RunDirectory {
public:
    // Throws std::runtime_error naming the directory when it cannot be made.
    RunDirectory() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec)
            throw std::runtime_error("cannot find the temporary directory (check TMPDIR): " + ec.message());
        path_ = base / ("tumbleroll-run-" + std::to_string(::getpid()) + "-" +
                        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(path_, ec);
        if (ec)
            throw std::runtime_error("cannot make a run directory " + path_.string() + " (check TMPDIR): " +
                                     ec.message());
    }
    ~RunDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The folders where levels/ is looked for: the working directory, then next
// to the executable's folder.
std::vector<std::filesystem::path> LevelFolders(const char* argv0) {
    return {std::filesystem::path("levels"), std::filesystem::path(argv0).parent_path() / ".." / "levels"};
}

// The scene table when none is named: levels/build.toml.
std::string DefaultSceneTable(const char* argv0) {
    for (const std::filesystem::path& dir : LevelFolders(argv0)) {
        std::error_code ec;
        if (std::filesystem::exists(dir / "build.toml", ec)) return (dir / "build.toml").string();
    }
    return "levels/build.toml";
}

// The level played by the screenshot mode when none is named: the first file in levels/.
std::string DefaultLevel(const char* argv0) {
    for (const std::filesystem::path& dir : LevelFolders(argv0)) {
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (entry.path().extension() == ".toml" && entry.path().filename() != "build.toml")
                files.push_back(entry.path());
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

// Flag values are checked as text, before CLI11 converts them, so that
// nothing out of range is silently clamped or read as zero.

// A whole number 0 to 2^64 - 1, decimal digits only.
const CLI::Validator kSeedText(
    [](std::string& text) -> std::string {
        std::uint64_t v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size())
            return "'" + text + "' is not a whole number from 0 to 18446744073709551615";
        return {};
    },
    "0..2^64-1");

// A count of frames: digits only, at most a trillion.
const CLI::Validator kFrameCount(
    [](std::string& text) -> std::string {
        long long v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < 0 || v > 1000000000000LL)
            return "'" + text + "' is not a whole number of frames from 0 to 10^12";
        return {};
    },
    "0..10^12");

// Seconds of game time: a finite number in [low, high] (low itself only when lowIncluded).
CLI::Validator Seconds(double low, bool lowIncluded, double high) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::optional<double> parsed = engine::ParseDouble(text);
            const double v = parsed.value_or(0);
            if (!parsed || !std::isfinite(v) || v > high || v < low || (!lowIncluded && v == low)) {
                std::ostringstream r;
                r << "'" << text << "' is not a number of seconds " << (lowIncluded ? "from " : "above ") << low
                  << " to " << high;
                return r.str();
            }
            return {};
        },
        "seconds");
}

// The longest game time a run may ask for: an hour is far past any level.
constexpr double kMaxRunSeconds = 3600;

struct Args {
    std::string dataDir;
    std::uint64_t seed = 0;
    bool headless = false;
    long long frames = -1;
    std::string level;
    std::string scenes;
    std::string window = "540x960";
    bool fullscreen = false;
    bool gles = false;
    bool noShadows = false;
    bool noSound = false;
    std::string screenshot;
    double at = 0;
    std::string input;
    bool autopilot = false;
    double maxSeconds = 120;
    std::vector<std::string> remote;
    bool json = false;
    std::vector<std::string> shots;  // SECONDS FILE pairs
    std::string platform = "desktop";
    std::string record, replay;  // the window game's input, written to or played from this file
    std::shared_ptr<const content::WindowReplay> replayed;  // --replay's contents
    std::string remoteConfigUrl;
    std::string analyticsUrl;
};

struct SimArgs {
    std::string level;
    std::uint64_t seed = 0;
    std::string input;
    bool autopilot = false;
    std::vector<float> skills;
    bool all = false;
    int seeds = 10;
    bool seedsGiven = false;  // --seeds on the command line
    int jobs = 0;
    std::string record, replay;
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

// KEY=VALUE texts as pairs; false (with a message) for a malformed one.
bool ParseRemote(const std::vector<std::string>& texts, std::vector<std::pair<std::string, std::string>>& out) {
    for (const std::string& kv : texts) {
        auto eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::cerr << "--remote " << kv << ": write KEY=VALUE, for example is_speed_boosts_enabled=true\n";
            return false;
        }
        out.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    }
    return true;
}

// The online services' settings: <dataDir>/services.toml, then the flags.
// False (with the message written) for a file the game cannot use.
bool ReadServiceSettings(const Args& a, const std::filesystem::path& dataDir, content::ServiceSettings& services) {
    std::string error;
    if (!content::ReadServiceSettings(dataDir / "services.toml", services, error)) {
        std::cerr << error << "\n";
        return false;
    }
    if (!a.remoteConfigUrl.empty()) services.remoteConfigUrl = a.remoteConfigUrl;
    if (!a.analyticsUrl.empty()) services.analyticsUrl = a.analyticsUrl;
    return true;
}

// The whole game from the boot scene, headless, as `--headless` without --level.
int RunHeadlessGame(const Args& a, const content::SceneTableData& table, int width, int height) {
    content::GameOptions options;
    options.seed = a.seed;
    options.autopilot = a.autopilot;
    options.maxSeconds = a.maxSeconds;
    options.gles = a.gles;
    options.shadows = !a.noShadows;
    if (!a.input.empty()) {
        content::ScriptLoad script = content::LoadInputScript(a.input);
        if (!script.script) {
            std::cerr << script.error.Describe() << "\n";
            return 2;
        }
        options.script = script.script;
    }
    if (!ParseRemote(a.remote, options.remote)) return 2;
    for (std::size_t i = 0; i + 1 < a.shots.size(); i += 2) {
        char* end = nullptr;
        double t = std::strtod(a.shots[i].c_str(), &end);
        if (*end != '\0' || !std::isfinite(t) || t < 0) {
            std::cerr << "--shot " << a.shots[i] << " " << a.shots[i + 1]
                      << ": write SECONDS FILE, for example --shot 3.5 start.png\n";
            return 2;
        }
        options.shots.emplace_back(t, a.shots[i + 1]);
    }
    std::sort(options.shots.begin(), options.shots.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    engine::RuntimePlatform platform = engine::RuntimePlatform::Desktop;
    engine::PlatformFromName(a.platform, platform);

    std::optional<RunDirectory> scratch;
    engine::WorldOptions wo;
    wo.seed = a.seed;
    wo.platform = platform;
    if (a.dataDir.empty()) scratch.emplace();
    wo.dataDir = a.dataDir.empty() ? scratch->path() : std::filesystem::path(a.dataDir);
    wo.dataDirIsThrowaway = a.dataDir.empty();
    engine::Log::SetQuiet(a.json);
    std::optional<content::GameResult> result;
    {
        engine::World world(wo);
        world.input().screenWidth = width;
        world.input().screenHeight = height;
        // Servers only when some are named: a run without them keeps the
        // in-process remote configuration, which --remote fills.
        content::ServiceSettings services;
        if (!ReadServiceSettings(a, wo.dataDir, services)) return 2;
        if (!options.remote.empty() && !services.remoteConfigUrl.empty()) {
            std::cerr << "--remote sets the remote settings of the run; leave out the remote configuration URL\n";
            return 2;
        }
        std::optional<content::OnlineServices> online;
        if (!services.remoteConfigUrl.empty() || !services.analyticsUrl.empty())
            online.emplace(world, services, !services.remoteConfigUrl.empty());
        content::GameSession session(world, table, options);
        if (!session.Start()) {
            std::cerr << session.error() << "\n";
            return 2;
        }
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        long long frames = 0;
        while (!gQuit && (a.frames < 0 || frames < a.frames) && session.Step()) ++frames;
        result = session.Result();
    }
    for (const std::string& e : result->shotErrors) std::cerr << e << "\n";
    std::cout << (a.json ? content::ToJson(*result) + "\n" : content::ToText(*result));
    return result->shotErrors.empty() ? 0 : 1;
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
    if (!a.replay.empty()) {
        // A replay brings its own seed and input.
        content::ReplayLoad replay = content::LoadReplay(a.replay);
        if (!replay.replay) {
            std::cerr << replay.error.Describe() << "\n";
            return 2;
        }
        options.seed = replay.replay->seed;
        options.script = replay.replay->script;
        options.autopilot = false;
    }
    options.record = !a.record.empty();
    if (!ParseRemote(a.remote, options.remote)) return 2;
    // --seeds with one level: that many rides, seed after seed, each in a world
    // (and a fresh data directory) of its own, as that many runs would ride.
    const int rides = a.seedsGiven ? a.seeds : 1;
    if (rides > 1 && (!a.record.empty() || !a.replay.empty())) {
        std::cerr << "sim: --seeds with a LEVEL rides several seeds: leave out --record and --replay\n";
        return 2;
    }
    engine::Log::SetQuiet(true);
    const std::uint64_t firstSeed = options.seed;
    for (int ride = 0; ride < rides; ++ride) {
        options.seed = firstSeed + static_cast<std::uint64_t>(ride);
        std::optional<RunDirectory> scratch;
        engine::WorldOptions world;
        world.seed = options.seed;
        if (a.dataDir.empty()) scratch.emplace();
        world.dataDir = a.dataDir.empty() ? scratch->path() : std::filesystem::path(a.dataDir);
        world.dataDirIsThrowaway = a.dataDir.empty();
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
        if (!a.record.empty()) {
            std::ofstream out(a.record, std::ios::binary | std::ios::trunc);
            out << result->replay;
            if (!out.flush()) {
                std::cerr << "--record " << a.record << ": cannot write the file\n";
                return 1;
            }
        }
        std::cout << (a.json ? content::ToJson(*result) + "\n" : content::ToText(*result)) << std::flush;
    }
    return 0;
}

// Rides the level exactly as `sim` would up to --at seconds, then renders one
// frame offscreen and writes it as a PNG.
int RunScreenshot(const Args& a, const content::LevelData& level, int width, int height) {
    content::SimOptions options;
    options.seed = a.seed;
    options.autopilot = a.autopilot;
    options.maxSeconds = a.at + 1;
    if (!ReadScript(a.input, options) || !ParseRemote(a.remote, options.remote)) return 2;
    RunDirectory scratch;
    engine::WorldOptions wo;
    wo.seed = a.seed;
    wo.dataDir = a.dataDir.empty() ? scratch.path() : std::filesystem::path(a.dataDir);
    wo.dataDirIsThrowaway = a.dataDir.empty();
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

// The window game's input: the window's own, written down as it goes
// (--record), or a recording played back (--replay). Null (with a message)
// when the recording cannot be written.
std::unique_ptr<engine::InputSource> GameInput(const Args& a, engine::World& world,
                                               std::unique_ptr<engine::InputSource> window) {
    if (a.replayed) return std::make_unique<content::ReplayedInput>(a.replayed, std::move(window));
    if (a.record.empty()) return window;
    content::WindowReplay header;
    header.width = world.input().screenWidth;
    header.height = world.input().screenHeight;
    header.seed = a.seed;
    header.level = a.level;
    header.scenes = a.level.empty() ? a.scenes : "";
    auto recording = std::make_unique<content::RecordingInput>(std::move(window), a.record, header);
    if (!recording->ok()) {
        std::cerr << "--record " << a.record << ": cannot write the file\n";
        return nullptr;
    }
    return recording;
}

// The window game's sound: without a sound device the game plays on silently.
struct Sound {
    explicit Sound(bool on) {
        if (on) engine::AudioDevice::Open();
    }
    ~Sound() { engine::AudioDevice::Close(); }
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
};

// What the window game keeps from frame to frame. It lives on the heap: in
// the browser the page runs the frames after RunGame's caller has gone.
struct WindowGame {
    WindowGame(const Args& args, const engine::WorldOptions& options) : a(args), world(options) {}
    Args a;
    // A recorded or replayed game steps a fixed 1/60 s every frame, so that
    // the replay runs the very steps of the recording.
    bool fixedStep = false;
    engine::World world;
    std::optional<content::OnlineServices> online;
    // With --autopilot: the whole game played by the headless driver's autopilot.
    std::optional<content::SceneTableData> pilotTable;
    std::optional<content::GameSession> pilot;
    std::optional<Sound> sound;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    long long frames = 0;

    // One displayed frame; false when the game is over. Closing the window
    // leaves the game as going to the background would (the reminders are
    // scheduled then).
    bool Frame() {
        if (Step()) return true;
        world.SetFocus(false);
        return false;
    }

    bool Step() {
        engine::Window& window = *world.Subsystem<engine::Renderer>().window();
        if (gQuit || window.ShouldQuit() || (a.frames >= 0 && frames >= a.frames)) return false;
        auto now = std::chrono::steady_clock::now();
        float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 1.0f / 240.0f, 0.1f);
        last = now;
        if (pilot) {
            // The autopilot plays instead of the player; the window's events only close it.
            window.PumpEvents();
            world.input().screenWidth = std::max(1, window.width());
            world.input().screenHeight = std::max(1, window.height());
            if (!pilot->Step(dt)) return false;
        } else if (fixedStep) {
            world.Frame();
        } else {
            world.Frame(dt);
        }
        ++frames;
        return true;
    }
};

// Plays the game from the boot scene, or one level file straight away, in a
// window (or headless). `wholeGame` is the scene table behind `table`, which
// the autopilot needs; null for one level file.
int RunGame(const Args& a, const std::vector<engine::SceneDefinition>& table, const content::SceneTableData* wholeGame,
            bool oneLevel, int width, int height) {
    engine::WorldOptions options;
    options.seed = a.seed;
    // A recording starts from a fresh save, as its replay does; one level
    // file plays in a directory of its own, so the player's progress stays
    // as it is.
    std::optional<RunDirectory> scratch;
    if (a.dataDir.empty() && (!a.record.empty() || a.replayed || oneLevel)) scratch.emplace();
    options.dataDir = !a.dataDir.empty() ? std::filesystem::path(a.dataDir)
                      : scratch          ? scratch->path()
                                         : engine::DefaultDataDir("tumbleroll");
    options.dataDirIsThrowaway = scratch.has_value();
    auto game = std::make_unique<WindowGame>(a, options);
    engine::MarkStartup("world");
    game->fixedStep = !a.record.empty() || a.replayed;
    engine::World& world = game->world;
    world.input().screenWidth = width;
    world.input().screenHeight = height;
    content::ServiceSettings services;
    if (!ReadServiceSettings(a, options.dataDir, services)) return 2;
    // A recording and its replay run without servers: what a server says
    // (and when) would make the replay ride differently.
    if (game->fixedStep && (!a.remoteConfigUrl.empty() || !a.analyticsUrl.empty())) {
        std::cerr << "--record and --replay run without servers: leave out --remote-config-url and --analytics-url\n";
        return 2;
    }
    if (game->fixedStep) services = {};
    game->online.emplace(world, services, !game->fixedStep);
    engine::MarkStartup("services");
    if (a.autopilot && !a.headless) {
        if (!wholeGame) {
            std::cerr << "--autopilot in a window plays the whole game: leave out --level\n";
            return 2;
        }
        game->pilotTable = *wholeGame;
        content::GameOptions pilot;
        pilot.seed = a.seed;
        pilot.autopilot = true;
        pilot.maxSeconds = std::numeric_limits<double>::infinity();  // --frames ends it, or closing the window
        game->pilot.emplace(world, *game->pilotTable, pilot);
        game->pilot->Start();
    } else {
        world.SetBuildTable(table);
        world.StartScene(0);
        if (oneLevel) world.LoadScene(1);
    }
    engine::MarkStartup("first scene");

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (a.headless) {
        long long n = a.frames >= 0 ? a.frames : -1;
        if (a.replayed) {
            world.SetInputSource(GameInput(a, world, nullptr));
            const auto& changes = a.replayed->changes;
            if (n < 0) n = a.replayed->frames > 0 ? a.replayed->frames : changes.empty() ? 0 : changes.back().frame;
        }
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
    engine::MarkStartup("renderer");
    if (!game->pilot) {
        std::unique_ptr<engine::InputSource> input = GameInput(a, world, renderer.window()->MakeInputSource(world));
        if (!input) return 1;
        world.SetInputSource(std::move(input));
    }
    game->sound.emplace(!a.noSound);
    engine::MarkStartup("sound");
    content::ShowPageState(world);
    if (game->pilot)
        engine::Log::Info("the autopilot plays; close the window to stop");
    else
        engine::Log::Info("click or Space to start, steer with the mouse or arrow keys, F flips, "
                          "R restarts, F5 reloads the level file");
    game->last = std::chrono::steady_clock::now();
    engine::RunMainLoop([game = std::shared_ptr<WindowGame>(std::move(game))] { return game->Frame(); });
    engine::SetPageStateProvider(nullptr);
    return 0;
}

}  // namespace

static int Main(int argc, char** argv) {
    CLI::App app{"Tumbleroll: ride downhill, tumble, crash through the glass."};
    Args a;
    app.add_option("--level", a.level, "Play this level file straight away (default: boot into the game)");
    app.add_option("--scenes", a.scenes, "Scene table of the build (default: levels/build.toml)");
    app.add_option("--data-dir", a.dataDir,
                   "Where saves and settings live (default: $XDG_DATA_HOME/tumbleroll or "
                   "~/.local/share/tumbleroll)");
    app.add_option("--seed", a.seed, "Seed of the random generator, for replayable runs")->check(kSeedText);
    app.add_option("--window", a.window, "Window size WxH in pixels (default 540x960, portrait)");
    app.add_flag("--fullscreen", a.fullscreen, "Fill the screen");
    app.add_flag("--gles", a.gles, "Render with OpenGL ES 3.0, as on a phone");
    app.add_flag("--no-shadows", a.noShadows, "Turn the sun's shadows off");
    app.add_flag("--no-sound", a.noSound, "Play without sound (the window game; the others are always silent)");
    app.add_flag("--headless", a.headless, "Run without a window; frames are a fixed 1/60 s");
    app.add_option("--frames", a.frames, "Run this many frames, then exit")->check(kFrameCount);
    app.add_option("--screenshot", a.screenshot, "Render offscreen to this PNG file (with --at)");
    app.add_option("--at", a.at, "Seconds of game time into the ride for --screenshot")
        ->check(Seconds(0, true, kMaxRunSeconds));
    app.add_option("--input", a.input, "Input script for --headless or --screenshot (see the README)");
    app.add_flag("--autopilot", a.autopilot, "Play like a player, in the window, --headless or --screenshot");
    app.add_option("--max-seconds", a.maxSeconds, "--headless: game time the run lasts (default 120)")
        ->check(Seconds(0, false, kMaxRunSeconds));
    app.add_option("--remote", a.remote, "Remote setting for --headless or --screenshot, KEY=VALUE (repeatable)");
    app.add_flag("--json", a.json, "--headless: print one JSON object");
    app.add_option("--shot", a.shots, "--headless: SECONDS FILE: the frame at that moment as a PNG (repeatable)")
        ->type_size(2);
    app.add_option("--record", a.record, "Window game: write its input to this replay file (starts from a fresh save)");
    app.add_option("--replay", a.replay, "Play a replay file recorded with --record (in the window, or --headless)");
    app.add_option("--platform", a.platform, "--headless: the platform to act as: desktop, android or ios")
        ->check(CLI::IsMember({"desktop", "android", "ios"}));

    SimArgs sim;
    app.add_option("--remote-config-url", a.remoteConfigUrl,
                   "URL of the remote settings document (else services.toml in the data directory; none: offline)");
    app.add_option("--analytics-url", a.analyticsUrl,
                   "ClickHouse HTTP interface the analytics go to (else services.toml; none: they wait in the outbox)");
    std::string eventsDataDir;
    CLI::App* eventsCommand = app.add_subcommand("events", "List the analytics outbox: pending, delivered, set aside");
    eventsCommand->add_option("--data-dir", eventsDataDir, "Save directory (default: the player's)");
    CLI::App* simCommand = app.add_subcommand("sim", "Ride a level headless and print what happened");
    simCommand->add_option("LEVEL", sim.level, "The level file (levels/*.toml)");
    simCommand->add_flag("--all", sim.all, "Ride every regular level and print the level table");
    simCommand->add_option("--seeds", sim.seeds,
                           "With --all: seeds per level and rider (default 10); with a LEVEL: ride this many "
                           "seeds from --seed on, one after another (with --json one line each)")
        ->check(CLI::Range(1, 10000));
    simCommand->add_option("--skill", sim.skills,
                           "Autopilot skill 0..1 (1: its best); with --all one table column per skill")
        ->check(CLI::Range(0.0, 1.0));
    simCommand->add_option("--jobs", sim.jobs, "With --all: rides at once (default: one per core)")
        ->check(CLI::Range(1, 1024));
    simCommand->add_option("--seed", sim.seed, "Seed of the random generator")->check(kSeedText);
    simCommand->add_option("--input", sim.input, "Input script: one timed action per line");
    simCommand->add_flag("--autopilot", sim.autopilot, "Start, steer round obstacles, continue at revive offers");
    simCommand->add_option("--max-seconds", sim.maxSeconds, "Game time before the run counts as a timeout")
        ->default_val(120)
        ->check(Seconds(0, false, kMaxRunSeconds));
    simCommand->add_option("--data-dir", sim.dataDir, "Save directory for the run (default: a fresh temporary one)");
    simCommand->add_option("--remote", sim.remote, "Remote setting for the run, KEY=VALUE (repeatable)");
    simCommand->add_flag("--json", sim.json, "Print one JSON object");
    simCommand->add_option("--record", sim.record, "Write the seed and the input applied to this replay file");
    simCommand->add_option("--replay", sim.replay, "Ride a replay file (its seed and input) again")
        ->excludes("--input")
        ->excludes("--autopilot")
        ->excludes("--skill");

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
        if (sim.maxSeconds <= 0 || a.maxSeconds <= 0)
            throw CLI::ValidationError("--max-seconds", "must be more than 0");
        if (!ParseSize(a.window, width, height))
            throw CLI::ValidationError("--window", "write WIDTHxHEIGHT, for example 540x960");
        if (!a.screenshot.empty() && (!app.count("--at") || a.at < 0))
            throw CLI::ValidationError("--screenshot", "needs --at SECONDS (0 or more)");
        if (!a.input.empty() && a.autopilot)
            throw CLI::ValidationError("--input", "give either --input or --autopilot, not both");
        if (!a.record.empty() && (a.headless || !a.screenshot.empty() || !a.replay.empty()))
            throw CLI::ValidationError("--record", "records the game played in the window (without --headless, "
                                                   "--screenshot or --replay)");
        if (!a.replay.empty() && (!a.screenshot.empty() || !a.level.empty() || a.autopilot || !a.input.empty()))
            throw CLI::ValidationError("--replay", "plays the level or game it recorded: leave out --level, "
                                                   "--screenshot, --autopilot and --input");
    } catch (const CLI::ParseError& e) {
        // Help exits 0; any bad option exits 2 with the reason.
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (*simCommand) {
        sim.seedsGiven = simCommand->count("--seeds") > 0;
        return RunSimCommand(sim, argv[0]);
    }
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
    if (*eventsCommand) {
        std::cout << content::DescribeOutbox(eventsDataDir.empty() ? engine::DefaultDataDir("tumbleroll")
                                                                   : std::filesystem::path(eventsDataDir));
        return 0;
    }

    if (!a.replay.empty()) {
        // The replay brings its seed, window size and level (or scene table).
        content::WindowReplayLoad replay = content::LoadWindowReplay(a.replay);
        if (!replay.replay) {
            std::cerr << replay.error.Describe() << "\n";
            return 2;
        }
        a.seed = replay.replay->seed;
        a.level = replay.replay->level;
        a.scenes = replay.replay->scenes;
        width = replay.replay->width;
        height = replay.replay->height;
        a.replayed = std::make_shared<const content::WindowReplay>(std::move(*replay.replay));
    }
    if (!a.screenshot.empty()) {
        std::optional<content::LevelData> level = LoadOrReport(a.level.empty() ? DefaultLevel(argv[0]) : a.level);
        if (!level) return 2;
        return RunScreenshot(a, *level, width, height);
    }
    if (!a.level.empty()) {
        std::optional<content::LevelData> level = LoadOrReport(a.level);
        if (!level) return 2;
        std::vector<engine::SceneDefinition> table = content::OneLevelTable(
            std::make_shared<const content::LevelData>(std::move(*level)), content::OneLevelNumber(a.level));
        return RunGame(a, table, nullptr, true, width, height);
    }
    if (a.scenes.empty()) a.scenes = DefaultSceneTable(argv[0]);
    content::SceneTableLoad scenes = content::LoadSceneTable(a.scenes);
    engine::MarkStartup("scene table");
    if (!scenes.table) {
        std::cerr << scenes.error.Describe() << "\n";
        return 2;
    }
    if (a.headless && !a.replayed) return RunHeadlessGame(a, *scenes.table, width, height);
    return RunGame(a, content::HotReloadingSceneTable(*scenes.table), &*scenes.table, false, width, height);
}

int main(int argc, char** argv) {
    engine::MarkStartup("main");
    // Whatever goes wrong below (a temporary directory that cannot be made,
    // memory running out) ends with a message and a status, never an abort.
    try {
        return Main(argc, argv);
    } catch (const content::LevelRefused& e) {
        // A level of the table parsed when its scene was built: refused as
        // the table itself is.
        std::cerr << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "tumbleroll: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "tumbleroll: an unexpected error ended the run\n";
    }
    return 1;
}
