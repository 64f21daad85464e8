// Cost of driving many behaviours: one frame that runs one physics step, so
// every behaviour gets one PhysicsStep and one Frame callback.
// Goal: under 15 ns per behaviour per callback with 10,000 behaviours.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK(BM_FrameAndStepDispatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
