// The cost of riding a whole level.
//
//  - BM_LevelFixedStep: one fixed step of a test level with the ragdoll in
//    flight past the finish and five broken panes, through everything our
//    layer runs per step (behaviour callbacks, drag, syncing, contact
//    reports, splinters, the frame around it).
//  - BM_BareBulletStep: the same Bullet world, with the same bodies, shapes
//    and joints at the same moment, stepped by a bare loop. Bodies without
//    colliders or joints (the splinters) are stepped outside Bullet's world
//    but keep their place in its broadphase; the bare loop steps them too
//    (PhysicsScene::Simulate), so both sides do the same simulation and the
//    difference is our layer's syncing, write-back and reports.
//    Goal: the first within 1.10 times the second.
//  - BM_FinishFlight: the 3 s of that flight, frame by frame, from the moment
//    the five panes break (about 250 splinters); times_real_time is game
//    seconds per CPU second. Goal: at least 300.
//  - BM_SimWholeLevel: the simulator riding the level with the autopilot;
//    its times_real_time counter is game seconds per CPU second.
//    Goal: at least 1,000 on one core.
//  - BM_SimEveryLimit: the same for tests/levels/every_limit.toml, a level
//    at every documented limit of the level format at once.
//    Goal: at least 100.
//  - BM_SimSetPieceLevel: the same for tests/levels/helicopter_chase.toml,
//    which has every kind of set piece.
//  - BM_RenderLevelFrame: a frame of the level drawn offscreen.
//  - BM_HeadlessRidingFrame: one headless frame (1/60 s) of a level being
//    ridden, 4 s in: /0 with the level's screens switched off (every screen
//    object inactive, their state machines off), /1 as the game runs, /2 with
//    the course coins switched on too. Goal: the screens add under 0.2 ms.
//  - BM_GameLevelFrame: the frame of BM_LevelFixedStep with the level as the
//    game plays it: booted through the scene table, with its pages, banner
//    and the objects kept from the boot scene. Goal: at most 0.2 ms more.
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
#include <ctime>
#include <filesystem>

#include "content/game_session.h"
#include "content/level_file.h"
#include "content/level_scene.h"
#include "content/level_table.h"
#include "content/sim_runner.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_scene.h"
#include "engine/anim/anim.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "screens/ui_controller.h"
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
    for (float z = 10; z < 150; z += 6) level.coins.push_back({z, z < 80 ? 2.0f : -2.0f, 1, 1, 180});
    return level;
}

struct Ride {
    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<content::SimSession> session;
    content::LevelData level;

    explicit Ride(std::vector<std::pair<std::string, std::string>> remote = {}, float frameTime = 0.02f,
                  content::LevelData ridden = BenchLevel())
        : level(std::move(ridden)) {
        dir = std::filesystem::temp_directory_path() / ("tumbleroll-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::WorldOptions o;
        o.dataDir = dir;
        o.dataDirIsThrowaway = true;  // a directory of its own, removed after the ride
        o.frameTime = frameTime;  // 0.02: one fixed step per frame
        world = std::make_unique<engine::World>(o);
        content::SimOptions options;
        options.autopilot = true;
        options.remote = std::move(remote);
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

void BM_FinishFlight(benchmark::State& state) {
    constexpr int kFrames = 150;  // 3 s of 0.02 s frames
    double gameSeconds = 0;
    std::size_t splinters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto ride = std::make_unique<Ride>();
        ride->ToTheFlight();
        splinters = 0;
        for (const auto& o : ride->world->ActiveScene().objects())
            if (o->name == "Glass Splinter" && o->GetComponent<engine::RigidBody>()) ++splinters;
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) ride->world->Frame();
        gameSeconds += kFrames * 0.02;
        state.PauseTiming();
        ride.reset();
        state.ResumeTiming();
    }
    state.counters["times_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["splinters"] = static_cast<double>(splinters);
}

void BM_GameLevelFrame(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("tumbleroll-bench-game-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        content::SceneTableData table;
        table.scenes = {{"SplashScreen", content::SceneKind::Boot, nullptr},
                        {"ShopScene", content::SceneKind::Shop, nullptr},
                        {"MysteryLevelsShowcaseScene", content::SceneKind::Showcase, nullptr}};
        while (table.scenes.size() < 13)
            table.scenes.push_back({"Unused" + std::to_string(table.scenes.size()), content::SceneKind::Unused, nullptr});
        table.scenes.push_back({"Level13", content::SceneKind::Level, std::make_shared<content::LevelData>(BenchLevel())});
        engine::WorldOptions o;
        o.dataDir = dir;
        o.frameTime = 0.02f;  // one fixed step per frame
        engine::World world(o);
        content::GameOptions options;
        options.autopilot = true;
        options.maxSeconds = 1e6;
        content::GameSession session(world, table, options);
        session.Start();
        auto reached = [&] {
            for (const auto& e : session.Result().events)
                if (e.name == "OnOPlayerReachGameEnding") return true;
            return false;
        };
        while (!reached() && session.seconds() < 120 && session.Step()) {
        }
        for (int i = 0; i < 10; ++i) session.Step();
        for (const auto& obj : world.ActiveScene().objects())
            if (auto* pane = obj->GetComponent<BreakableWindow>()) pane->breakWindow();
        world.Frame();
        for (auto _ : state) world.Frame();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void BM_BareBulletStep(benchmark::State& state) {
    Ride ride;
    ride.ToTheFlight();
    engine::physics_detail::PhysicsScene& scene = engine::PhysicsWorld::Current().scene();
    for (auto _ : state) scene.Simulate(0.02f);
    state.counters["bullet_objects"] = scene.bullet().getNumCollisionObjects();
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

void BM_HeadlessRidingFrame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    std::vector<std::pair<std::string, std::string>> remote;
    if (mode == 2) remote.emplace_back("is_coin_collection_enabled", "true");
    Ride ride(remote, 1.0f / 60.0f);
    while (ride.session->seconds() < 4 && ride.session->Step()) {
    }
    if (mode == 0) {
        for (const auto& o : ride.world->ActiveScene().objects()) {
            if (o->transform().parent()) continue;
            if (o->GetComponent<engine::UiElement>()) o->SetActive(false);
        }
        if (UIController* screens = UIController::Instance.get())
            if (screens->animator) screens->animator->SetEnabled(false);
    }
    for (auto _ : state) ride.session->Step();
}

// The simulator riding a test level with the autopilot, whole rides.
void RideTestLevel(benchmark::State& state, const char* file) {
    content::LevelLoad load = content::LoadLevelFile(std::string(TR_SOURCE_DIR) + "/tests/levels/" + file);
    if (!load.level) {
        state.SkipWithError(load.error.Describe().c_str());
        return;
    }
    double gameSeconds = 0;
    for (auto _ : state) {
        Ride ride({}, 0.02f, *load.level);
        while (ride.session->Step()) {
        }
        gameSeconds += ride.session->seconds();
    }
    state.counters["times_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

void BM_SimEveryLimit(benchmark::State& state) { RideTestLevel(state, "every_limit.toml"); }
void BM_SimSetPieceLevel(benchmark::State& state) { RideTestLevel(state, "helicopter_chase.toml"); }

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
        Ride ride({}, 0.02f, level);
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
    Ride ride({}, 1.0f / 60, richest);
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
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        renderer.DrawFrame();
        renderer.Finish();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Every thread's CPU time per frame (the rasteriser's too): the figure
    // that holds still on a busy machine, where the wall-clock one does not.
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::sort(times.begin(), times.end());
    double median = times[times.size() / 2];
    state.SetLabel(richest.name);
    state.counters["all_threads_cpu_ms"] = cpu * 1000 / static_cast<double>(times.size());
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    state.counters["drawn"] = renderer.stats().objectsDrawn;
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
            Ride ride({}, 1.0f / 60, level);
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
    ->ArgsProduct({{270}, {480}, {1, 0}})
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
BENCHMARK(BM_HeadlessRidingFrame)->Arg(0)->Arg(1)->Arg(2)->Iterations(60)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFixedStep)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameLevelFrame)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStep)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FinishFlight)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimWholeLevel)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimEveryLimit)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimSetPieceLevel)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
