// tumbleroll: runs the game's scene loop.
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <thread>

#include "content/scene_table.h"
#include "engine/core/core.h"

namespace {

std::atomic<bool> gQuit{false};

void OnSignal(int) { gQuit = true; }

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
    try {
        app.parse(argc, argv);
        if (app.count("--frames") && frames < 0) throw CLI::ValidationError("--frames", "must be 0 or more");
    } catch (const CLI::ParseError& e) {
        // Help exits 0; any bad option exits 2 with the reason.
        return app.exit(e) == 0 ? 0 : 2;
    }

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
