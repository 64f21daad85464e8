// How soon a sound is heard after its event: a bicycle level played at a
// real 60 frames a second into OpenAL Soft's wave-file output; the start
// event (the bell and the rolling loop) is raised between two frames and the
// written file is searched for its first sound.
//
//  - BM_StartSoundLatency: latency_ms is the time from the event to the
//    first sample above 1% of full scale, give or take one mixing period
//    (10 ms): the file's clock is lined up with ours at the device's close.
//    A real device adds its buffer (OpenAL Soft: three periods, 30 ms).
//    Goal: under 50 ms in all.
#include <benchmark/benchmark.h>

#include "content/level_file.h"
#include "content/level_scene.h"
#include "core/events_controller.h"
#include "support/temp_dir.h"
#include "support/wave_capture.h"

namespace {

void BM_StartSoundLatency(benchmark::State& state) {
    content::LevelLoad load = content::LoadLevelFile(std::string(TR_SOURCE_DIR) + "/tests/levels/bike_descent.toml");
    double worst = 0, sum = 0;
    int runs = 0;
    for (auto _ : state) {
        test::WaveCapture wave;
        if (!wave.Open()) {
            state.SkipWithError("no wave-file output");
            return;
        }
        double raised = 0;
        {
            test::TempDir dir;
            engine::WorldOptions o;
            o.dataDir = dir.path();
            engine::World world(o);
            world.SetBuildTable({{"Level", [&](engine::World& w) { content::BuildLevelScene(w, *load.level); }}});
            world.StartScene(0);
            for (int frame = 1; frame <= 60; ++frame) {
                if (frame == 30) {
                    raised = wave.Elapsed();
                    EventsController::Instance->OnStartGame.Raise();
                }
                world.Frame();
                wave.WaitUntil(frame / 60.0);
            }
        }
        wave.Finish();
        double heard = wave.FirstSound(0.01);
        double latency = heard < 0 ? 1.0 : heard - (raised + wave.lead);
        worst = std::max(worst, latency);
        sum += latency;
        ++runs;
    }
    state.counters["latency_ms"] = 1000 * sum / std::max(1, runs);
    state.counters["worst_ms"] = 1000 * worst;
}
BENCHMARK(BM_StartSoundLatency)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
