// Shared by the render tests: an offscreen renderer (or a skip when this
// machine cannot make a GL context), a small test scene and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/graphics/graphics.h"
#include "engine/render/render.h"

namespace test {

inline engine::RenderOptions Offscreen(int width = 270, int height = 480, bool gles = false) {
    engine::RenderOptions o;
    o.width = width;
    o.height = height;
    o.gles = gles;
    o.offscreen = true;
    o.vsync = false;
    return o;
}

// Opens the world's renderer offscreen, or skips the test saying why.
#define TR_OPEN_OR_SKIP(renderer, options)                                                          \
    do {                                                                                            \
        if (!(renderer).Open(options))                                                              \
            GTEST_SKIP() << "No GL context on this machine, so nothing can be drawn: "              \
                         << (renderer).error();                                                     \
    } while (0)

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Pixels as read back: rows from the top.
struct Picture {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;

    Rgb At(int x, int y) const {  // y from the top
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Average over a square of side 2*r+1 around (x, y from the top).
    Rgb Around(int x, int y, int r = 2) const {
        int n = 0;
        Rgb sum;
        for (int yy = y - r; yy <= y + r; ++yy)
            for (int xx = x - r; xx <= x + r; ++xx) {
                if (xx < 0 || yy < 0 || xx >= width || yy >= height) continue;
                Rgb p = At(xx, yy);
                sum.r += p.r;
                sum.g += p.g;
                sum.b += p.b;
                ++n;
            }
        if (n) sum = {sum.r / n, sum.g / n, sum.b / n};
        return sum;
    }
};

inline Picture Read(engine::Renderer& r) {
    return {r.ReadPixels(), r.window()->width(), r.window()->height()};
}

inline int Brightness(Rgb c) { return c.r + c.g + c.b; }

inline engine::SceneObject& AddMesh(engine::World& world, const std::string& name,
                                    std::shared_ptr<engine::Mesh> mesh, engine::Color color, engine::Vec3 position) {
    engine::SceneObject& o = world.CreateObject(name);
    o.AddComponent<engine::MeshHolder>(std::move(mesh));
    auto material = std::make_shared<engine::Material>();
    material->color = color;
    o.AddComponent<engine::MeshRenderer>(material);
    o.transform().SetPosition(position);
    return o;
}

// The test scene: a pale ground, a red box right of centre, a blue ball
// above centre, a green box behind a glass pane on the left, the sun low
// from the right so the box throws its shadow to its left, and the camera
// 10 units back looking along +z, tipped down a little.
struct TestScene {
    engine::SceneObject* camera = nullptr;
    engine::SceneObject* sun = nullptr;
    engine::SceneObject* redBox = nullptr;
    engine::SceneObject* pane = nullptr;
    engine::SceneObject* greenBox = nullptr;
    engine::SceneObject* labelled = nullptr;

    explicit TestScene(engine::World& world) {
        using engine::Vec3;
        AddMesh(world, "ground", engine::Mesh::Box({40, 0.2f, 60}), {0.9f, 0.9f, 0.88f, 1}, {0, -0.1f, 10});
        redBox = &AddMesh(world, "red box", engine::Mesh::Box({1, 1, 1}), {0.9f, 0.1f, 0.1f, 1}, {2.5f, 0.5f, 2});
        AddMesh(world, "blue ball", engine::Mesh::Sphere(0.7f, 20), {0.1f, 0.2f, 0.95f, 1}, {0, 4.2f, 3});
        greenBox = &AddMesh(world, "green box", engine::Mesh::Box({1.4f, 1.4f, 1.4f}), {0.1f, 0.8f, 0.15f, 1},
                            {-2.5f, 0.7f, 5});
        pane = &AddMesh(world, "pane", engine::Mesh::Box({2.2f, 2.2f, 0.05f}), {0.85f, 0.95f, 1.0f, 0.3f},
                        {-2.5f, 1.1f, 1});
        // A labelled pane up and behind on the right, as at a finish.
        labelled = &AddMesh(world, "labelled pane", engine::Mesh::Box({2.2f, 1.6f, 0.05f}), {0.85f, 0.95f, 1.0f, 0.3f},
                            {1.6f, 2.6f, 6});
        labelled->GetComponent<engine::MeshRenderer>()->materials[0]->label = "x2";

        camera = &world.CreateObject("camera");
        camera->transform().SetPosition({0, 3, -10});
        camera->transform().SetEulerAngles({10, 0, 0});  // about +x: tips the view down
        camera->AddComponent<engine::Camera>().MakeMain();

        sun = &world.CreateObject("sun");
        sun->transform().SetRotation(engine::rotation::LookRotation(engine::Normalized(Vec3(-1, -1, 0.2f))));
        sun->AddComponent<engine::DirectionalLight>().MakeSun();
    }

    // Where a world point lands in a picture read back (y from the top).
    static std::pair<int, int> Pixel(const engine::Vec3& world, const Picture& p) {
        engine::Vec3 s = engine::Camera::main->WorldToScreenPoint(world, p.width, p.height);
        return {static_cast<int>(s.x), p.height - 1 - static_cast<int>(s.y)};
    }
};

}  // namespace test
