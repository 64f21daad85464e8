// Cost of driving many behaviours: one frame that runs one physics step, so
// every behaviour gets one PhysicsStep and one Frame callback.
//  - BM_FrameAndStepDispatch: one behaviour type that counts both callbacks.
//    Goal: under 15 ns per behaviour per callback with 10,000 behaviours.
//  - BM_MixedDispatch: ten behaviour types interleaved in creation order as a
//    level makes them (most override only one callback or none, some are
//    disabled or on inactive objects, each does a little work of its own).
//    Goal: under 5 ns per behaviour per callback.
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

// Runs the first frames, then times frames of `count` behaviours with one
// frame and one physics-step callback each (ns_per_callback).
void TimeFrames(benchmark::State& state, engine::World& world, int count) {
    world.Frame();  // first frames
    for (auto _ : state) world.Frame();
    const double callbacks = 2.0 * count;
    state.counters["ns_per_callback"] = benchmark::Counter(
        callbacks * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameAndStepDispatch(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    engine::WorldOptions options;
    options.frameTime = 0.02f;  // exactly one fixed step per frame
    engine::World world(options);
    for (int i = 0; i < count; ++i) world.CreateObject("spinner").AddComponent<Spinner>();
    TimeFrames(state, world, count);
}

// Ten kinds of behaviour, as a level has them: a mover, a spinner, a timer,
// followers, listeners that wake rarely, and ones that only hold data.
struct Mix {
    static inline float sink = 0;
};
class Mover : public engine::Behaviour {
public:
    void PhysicsStep() override { z += 0.02f * speed; }
    float z = 0, speed = 8;
};
class Turner : public engine::Behaviour {
public:
    void Frame() override { angle = angle > 360 ? 0 : angle + 1.5f; }
    float angle = 0;
};
class Countdown : public engine::Behaviour {
public:
    void Frame() override {
        if (left > 0) left -= 1.0f / 60;
    }
    float left = 3;
};
class Follower : public engine::Behaviour {
public:
    void PhysicsStep() override { x += (target - x) * 0.1f; }
    void Frame() override { Mix::sink += x; }
    float x = 0, target = 1;
};
class Listener : public engine::Behaviour {  // reacts to events only
public:
    int heard = 0;
};
class Watcher : public engine::Behaviour {
public:
    void Frame() override {
        if (++frames % 30 == 0) Mix::sink += 1;
    }
    int frames = 0;
};
class Bobber : public engine::Behaviour {
public:
    void Frame() override { phase += 0.1f; }
    void PhysicsStep() override { y = phase * 0.01f; }
    float phase = 0, y = 0;
};
class Holder : public engine::Behaviour {  // data only
public:
    float value = 1;
};
class Sampler : public engine::Behaviour {
public:
    void PhysicsStep() override { sum += static_cast<float>(steps++ & 7); }
    float sum = 0;
    int steps = 0;
};
class Blinker : public engine::Behaviour {
public:
    void Frame() override { on = !on; }
    bool on = false;
};

void BM_MixedDispatch(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    engine::WorldOptions options;
    options.frameTime = 0.02f;  // exactly one fixed step per frame
    engine::World world(options);
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& o = world.CreateObject("thing");
        switch (i % 10) {
            case 0: o.AddComponent<Mover>(); break;
            case 1: o.AddComponent<Turner>(); break;
            case 2: o.AddComponent<Countdown>(); break;
            case 3: o.AddComponent<Follower>(); break;
            case 4: o.AddComponent<Listener>(); break;
            case 5: o.AddComponent<Watcher>(); break;
            case 6: o.AddComponent<Bobber>(); break;
            case 7: o.AddComponent<Holder>(); break;
            case 8: o.AddComponent<Sampler>(); break;
            case 9: o.AddComponent<Blinker>(); break;
        }
        // Some are switched off, as pages and set pieces waiting for their moment.
        if (i % 17 == 3) o.SetActive(false);
        if (i % 23 == 5)
            if (auto* b = o.GetComponent<engine::Behaviour>()) b->SetEnabled(false);
    }
    TimeFrames(state, world, count);
    benchmark::DoNotOptimize(Mix::sink);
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
BENCHMARK(BM_MixedDispatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldTeardown)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_MAIN();
