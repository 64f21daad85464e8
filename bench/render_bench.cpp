// Frame time of the renderer on a course-like scene: a curving ribbon of
// ~40k triangles, ~200 boxes and balls sharing a few meshes, a rider, the
// sun with or without its shadow map. Every frame ends with glFinish, or the
// software rasteriser would still be drawing when the clock stops.
// Goal: >= 90 fps at 540x960 with shadows; >= 60 fps with LP_NUM_THREADS=2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/render/render.h"

namespace {

using engine::Vec3;

// A strip of the course along +z, rising and falling and banking.
std::shared_ptr<engine::Mesh> Ribbon(int along, int across, float length, float width) {
    // With 1000 by 20 cells this gives 1001 * 21 = 21,021 shared vertices and 40,000 triangles.
    auto m = std::make_shared<engine::Mesh>();
    for (int i = 0; i <= along; ++i) {
        const float z = length * static_cast<float>(i) / static_cast<float>(along);
        // The slope stays between -0.40 and -0.10, as the sine adds at most 3 * 0.05 = 0.15 either
        // way to -0.25.
        const float y = -0.25f * z + 3.0f * std::sin(z * 0.05f);
        // Height gained per unit sideways: at the edge of a strip 14 wide, x = 7, up to 1.05
        // either way, and nothing at the centre.
        const float bank = 0.15f * std::sin(z * 0.03f);
        for (int j = 0; j <= across; ++j) {
            const float x = width * (static_cast<float>(j) / static_cast<float>(across) - 0.5f);
            m->vertices.push_back({x, y + x * bank, z});
            // Integer division groups 8 rows by 4 columns into one checker tile. The raised blue
            // still stays under 1, as 0.92 * 1.05 = 0.966.
            const float shade = (i / 8 + j / 4) % 2 ? 0.92f : 0.84f;
            m->colors.push_back({shade, shade, shade * 1.05f, 1});
        }
    }
    const auto stride = static_cast<std::uint32_t>(across + 1);
    for (int i = 0; i < along; ++i)
        for (int j = 0; j < across; ++j) {
            // a and b are neighbours across, c and d the same pair one row on: with 20 cells
            // across, i = 1 and j = 0 give 21, 22, 42 and 43.
            std::uint32_t a = static_cast<std::uint32_t>(i) * stride + static_cast<std::uint32_t>(j);
            std::uint32_t b = a + 1, c = a + stride, d = c + 1;
            // Up-facing: cross(b - a, c - a) points +y.
            m->triangles.insert(m->triangles.end(), {a, c, b, b, c, d});
        }
    m->RecalculateNormals();
    return m;
}

// Height of the strip's centre line, by the same formula as in Ribbon but without the bank. Change
// both together, or the objects leave the ground.
float CourseY(float z) { return -0.25f * z + 3.0f * std::sin(z * 0.05f); }

void Build(engine::World& world) {
    auto material = [](engine::Color c, float shine = 0.1f) {
        auto m = std::make_shared<engine::Material>();
        m->color = c;
        m->shininess = shine;
        return m;
    };
    auto add = [&](const char* name, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> mat,
                   Vec3 pos) -> engine::SceneObject& {
        auto& o = world.CreateObject(name);
        o.AddComponent<engine::MeshHolder>(std::move(mesh));
        o.AddComponent<engine::MeshRenderer>(std::move(mat));
        o.transform().SetPosition(pos);
        return o;
    };
    // 40k triangles. The ground takes shadows but throws none worth drawing.
    add("course", Ribbon(1000, 20, 400, 14), material({0.9f, 0.9f, 0.9f, 1}), {0, 0, 0})
        .GetComponent<engine::MeshRenderer>()->castShadows = false;
    std::shared_ptr<engine::Mesh> meshes[4] = {engine::Mesh::Box({1, 1, 1}), engine::Mesh::Box({2, 0.5f, 0.5f}),
                                               engine::Mesh::Box({0.6f, 2, 0.6f}), engine::Mesh::Sphere(0.5f, 20)};
    std::shared_ptr<engine::Material> mats[4] = {material({0.95f, 0.35f, 0.3f, 1}), material({0.3f, 0.6f, 0.95f, 1}),
                                                 material({1.0f, 0.8f, 0.2f, 1}), material({0.4f, 0.85f, 0.4f, 1})};
    // Items run from z = 4 to z = 382.1, inside the strip's length of 400.
    for (int i = 0; i < 200; ++i) {
        const float z = 4.0f + static_cast<float>(i) * 1.9f;
        const float x = 5.0f * std::sin(static_cast<float>(i) * 1.7f);
        // The mesh changes with every item and the material with every fourth, so 16 items in a
        // row cover all 16 pairs. At x = 5 the bank moves the ground by up to 0.75, less than the
        // 0.8 lift.
        add("item", meshes[i % 4], mats[(i / 4) % 4], {x, CourseY(z) + 0.8f, z});
    }
    // A rider: a few capsules.
    auto& rider = add("rider", engine::Mesh::Capsule(0.25f, 1.2f, 1, 16), material({1, 0.55f, 0.2f, 1}, 0.6f),
                      {0, CourseY(2) + 1.2f, 2});
    // Both limbs are children of the rider, so their positions are offsets from it, and each gets
    // a mesh and a material of its own.
    for (float side : {-0.3f, 0.3f}) {
        auto& limb = world.CreateObject("limb", &rider.transform());
        limb.AddComponent<engine::MeshHolder>(engine::Mesh::Capsule(0.1f, 0.8f, 1, 12));
        limb.AddComponent<engine::MeshRenderer>(material({0.2f, 0.25f, 0.4f, 1}, 0.4f));
        limb.transform().SetLocalPosition({side, -0.6f, 0});
    }
    add("board", engine::Mesh::Box({0.5f, 0.08f, 1.4f}), material({0.15f, 0.15f, 0.18f, 1}), {0, CourseY(2) + 0.1f, 2});

    auto& cam = world.CreateObject("camera");
    cam.transform().SetPosition({0, CourseY(-6) + 4.5f, -6});
    cam.transform().SetEulerAngles({18, 0, 0});
    auto& c = cam.AddComponent<engine::Camera>();
    // The strip runs to z = 400, so its far end lies beyond the clip plane.
    c.farClip = 300;
    c.MakeMain();
    auto& sun = world.CreateObject("sun");
    sun.transform().SetEulerAngles({50, -35, 0});
    sun.AddComponent<engine::DirectionalLight>().MakeSun();
}

void BM_RenderFrame(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::World world;
    Build(world);
    engine::RenderOptions options;
    options.width = static_cast<int>(state.range(0));
    options.height = static_cast<int>(state.range(1));
    options.shadows = state.range(2) != 0;
    options.offscreen = true;
    // Waiting for the display would round frame times up to its refresh interval.
    options.vsync = false;
    auto& renderer = world.Subsystem<engine::Renderer>();
    if (!renderer.Open(options)) {
        state.SkipWithError(renderer.error().c_str());
        return;
    }
    for (int i = 0; i < 10; ++i) {  // warm up: uploads, shader variants
        world.Frame();
        renderer.Finish();
    }
    // The time of each frame is kept because the library reports an average, which a few slow
    // frames would shift; the median hardly moves.
    std::vector<double> ms;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        world.Frame();
        renderer.Finish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    // ms is not empty here, as the iteration count is fixed at 300. Index 150 is the upper of the
    // two middle samples.
    const double median = ms[ms.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["fps"] = 1000.0 / median;
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    if (options.shadows) state.counters["shadow_draws"] = renderer.stats().shadowDrawCalls;
}

// Wall time is what counts: by default CPU time is taken for the main thread and would miss work
// done on the rasteriser's own threads.
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"w", "h", "shadows"})
    ->Args({540, 960, 1})
    ->Args({540, 960, 0})
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 0})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
