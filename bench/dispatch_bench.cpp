// Cost of driving many behaviours: one frame that runs one physics step, so
// every behaviour gets one PhysicsStep and one Frame callback.
// Goal: under 15 ns per behaviour per callback with 10,000 behaviours.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/core.h"

namespace {

class Spinner : public engine::Behaviour {
public:
    void PhysicsStep() override { steps += 1; }
    void Frame() override { frames += 1; }
    long steps = 0;
    long frames = 0;
};

void BM_FrameAndStepDispatch(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    engine::WorldOptions options;
    options.frameTime = 0.02f;  // exactly one fixed step per frame
    engine::World world(options);
    for (int i = 0; i < count; ++i) world.CreateObject("spinner").AddComponent<Spinner>();
    world.Frame();  // first frames
    for (auto _ : state) world.Frame();
    const double callbacks = 2.0 * count;
    state.counters["ns_per_callback"] = benchmark::Counter(
        callbacks * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Tearing down a world of n objects (a pane's worth of splinters under each
// of n / 1600 parents, as at a finish with many panes): linear in n.
void BM_WorldTeardown(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>(engine::WorldOptions{});
        engine::Transform* parent = nullptr;
        for (int i = 0; i < count; ++i) {
            if (i % 1600 == 0) parent = &world->CreateObject("pane").transform();
            world->CreateObject("splinter", parent).AddComponent<Spinner>();
        }
        state.ResumeTiming();
        world.reset();
    }
    state.SetComplexityN(count);
}

}  // namespace

BENCHMARK(BM_FrameAndStepDispatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldTeardown)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_MAIN();
