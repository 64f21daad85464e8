// The cost of riding a whole level.
//
//  - BM_LevelFixedStep: one fixed step of a test level with the ragdoll in
//    flight past the finish and five broken panes, through everything our
//    layer runs per step (behaviour callbacks, drag, syncing, contact
//    reports, splinters, the frame around it).
//  - BM_BareBulletStep: the same Bullet world, with the same bodies, shapes
//    and joints at the same moment, stepped by a bare loop.
//    Goal: the first within 1.25 times the second.
//  - BM_SimWholeLevel: the simulator riding the level with the autopilot;
//    its times_real_time counter is game seconds per wall-clock second.
//    Goal: at least 200 on one core.
//  - BM_RenderLevelFrame: a frame of the level drawn offscreen.
//  - BM_RenderRichestLevelFrame: the same for the regular level with the most
//    scenery, 6 s into its ride. Goal at 540x960 with shadows: 120 fps on a
//    machine of 8 or more cores, 60 with LP_NUM_THREADS=2.
//  - BM_SimEveryLevel: the simulator (as `tumbleroll sim` runs it, 1/60 s
//    frames) riding every regular level with the autopilot; slowest_level is
//    the lowest game seconds per wall-clock second of them. Goal: 300.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "content/level_file.h"
#include "content/level_scene.h"
#include "content/level_table.h"
#include "content/sim_runner.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_scene.h"
#include "engine/render/render.h"
#include "track/breakable_window.h"

namespace {

content::LevelData BenchLevel() {
    content::LevelLoad load = content::LoadLevelFile(std::string(TR_SOURCE_DIR) + "/tests/levels/skate_slalom.toml");
    content::LevelData level = *load.level;
    for (float z : {173.0f, 180.0f}) {  // five panes in all
        content::Pane p;
        p.z = z;
        p.height = 1.5f;
        p.multiplier = 8;
        level.panes.push_back(p);
    }
    return level;
}

struct Ride {
    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<content::SimSession> session;
    content::LevelData level;

    explicit Ride(content::LevelData data = BenchLevel(), float frameTime = 0.02f) : level(std::move(data)) {
        dir = std::filesystem::temp_directory_path() / ("tumbleroll-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::WorldOptions o;
        o.dataDir = dir;
        o.frameTime = frameTime;  // 0.02: one fixed step per frame
        world = std::make_unique<engine::World>(o);
        content::SimOptions options;
        options.autopilot = true;
        session = std::make_unique<content::SimSession>(*world, level, options);
        session->Start();
    }
    ~Ride() {
        session.reset();
        world.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // Rides to the finish, lets the ragdoll fly off it, and breaks every pane.
    void ToTheFlight() {
        auto reached = [&] {
            for (const auto& e : session->Result().events)
                if (e.name == "OnOPlayerReachGameEnding") return true;
            return false;
        };
        while (!reached() && session->Step()) {
        }
        for (int i = 0; i < 10; ++i) session->Step();
        for (const auto& o : world->ActiveScene().objects())
            if (auto* pane = o->GetComponent<BreakableWindow>()) pane->breakWindow();
        world->Frame();
    }
};

void BM_LevelFixedStep(benchmark::State& state) {
    Ride ride;
    ride.ToTheFlight();
    for (auto _ : state) ride.world->Frame();
}

void BM_BareBulletStep(benchmark::State& state) {
    Ride ride;
    ride.ToTheFlight();
    btDiscreteDynamicsWorld& bullet = engine::PhysicsWorld::Current().scene().bullet();
    for (auto _ : state) bullet.stepSimulation(0.02f, 0);
}

void BM_SimWholeLevel(benchmark::State& state) {
    double gameSeconds = 0;
    for (auto _ : state) {
        Ride ride;
        while (ride.session->Step()) {
        }
        gameSeconds += ride.session->seconds();
    }
    state.counters["times_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

// A frame of the level at 6 s into an autopilot ride, drawn offscreen with
// Mesa's software rasteriser and waited for (glFinish), so the time is honest.
// Goal at 540x960 with shadows: 90 fps (60 with LP_NUM_THREADS=2).
void BM_RenderLevelFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Ride ride;
    ride.world->input().screenWidth = width;
    ride.world->input().screenHeight = height;
    while (ride.session->seconds() < 6 && ride.session->Step()) {
    }
    engine::RenderOptions ro;
    ro.width = width;
    ro.height = height;
    ro.offscreen = true;
    ro.vsync = false;
    ro.shadows = state.range(2) != 0;
    auto& renderer = ride.world->Subsystem<engine::Renderer>();
    if (!renderer.Open(ro)) {
        state.SkipWithError(renderer.error().c_str());
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        renderer.DrawFrame();
        renderer.Finish();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    double median = times[times.size() / 2];
    state.counters["median_ms"] = median * 1000;
    state.counters["fps"] = 1.0 / median;
    state.counters["draw_calls"] = renderer.stats().drawCalls;
}

std::vector<content::LevelData> RegularLevels() {
    std::vector<content::LevelData> out;
    for (const auto& file : content::RegularLevelFiles(std::string(TR_SOURCE_DIR) + "/levels")) {
        content::LevelLoad load = content::LoadLevelFile(file);
        if (load.level) out.push_back(*load.level);
    }
    return out;
}

// The regular level whose scene has the most objects (its scenery, mostly).
content::LevelData RichestLevel() {
    content::LevelData best;
    std::size_t most = 0;
    for (const content::LevelData& level : RegularLevels()) {
        Ride ride(level);
        std::size_t count = ride.world->ActiveScene().objects().size();
        if (count > most) {
            most = count;
            best = level;
        }
    }
    return best;
}

void BM_RenderRichestLevelFrame(benchmark::State& state) {
    static const content::LevelData richest = RichestLevel();
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Ride ride(richest, 1.0f / 60);
    ride.world->input().screenWidth = width;
    ride.world->input().screenHeight = height;
    while (ride.session->seconds() < 6 && ride.session->Step()) {
    }
    engine::RenderOptions ro;
    ro.width = width;
    ro.height = height;
    ro.offscreen = true;
    ro.vsync = false;
    ro.shadows = state.range(2) != 0;
    auto& renderer = ride.world->Subsystem<engine::Renderer>();
    if (!renderer.Open(ro)) {
        state.SkipWithError(renderer.error().c_str());
        return;
    }
    for (int i = 0; i < 10; ++i) {  // warm up: uploads, shader variants
        renderer.DrawFrame();
        renderer.Finish();
    }
    std::vector<double> times;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        renderer.DrawFrame();
        renderer.Finish();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    double median = times[times.size() / 2];
    state.SetLabel(richest.name);
    state.counters["median_ms"] = median * 1000;
    state.counters["fps"] = 1.0 / median;
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["objects"] = static_cast<double>(ride.world->ActiveScene().objects().size());
}

void BM_SimEveryLevel(benchmark::State& state) {
    const std::vector<content::LevelData> levels = RegularLevels();
    double slowest = 1e9, gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        for (const content::LevelData& level : levels) {
            auto start = std::chrono::steady_clock::now();
            Ride ride(level, 1.0f / 60);
            while (ride.session->Step()) {
            }
            double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            slowest = std::min(slowest, ride.session->seconds() / wall);
            gameSeconds += ride.session->seconds();
            wallSeconds += wall;
        }
    }
    state.counters["slowest_level"] = slowest;
    state.counters["times_real_time"] = gameSeconds / wallSeconds;
    state.counters["levels"] = static_cast<double>(levels.size());
}

}  // namespace

BENCHMARK(BM_RenderRichestLevelFrame)
    ->ArgsProduct({{540}, {960}, {1, 0}})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimEveryLevel)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderLevelFrame)
    ->ArgsProduct({{540}, {960}, {1, 0}})
    ->ArgsProduct({{270}, {480}, {1}})
    ->ArgsProduct({{1280}, {720}, {1, 0}})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
// 100 steps from the same moment (the flight lasts about 150), five fresh rides.
BENCHMARK(BM_LevelFixedStep)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStep)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimWholeLevel)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
