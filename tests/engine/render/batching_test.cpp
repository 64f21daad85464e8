// What a frame costs: instanced batches, culling, uploads.
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "render_support.h"

namespace {

using engine::Vec3;
using test::Rgb;

// Counts the work of a frame through the renderer's stats: draw calls, culled objects, triangles
// and mesh uploads. Each test fills a world with this camera and sun, opens an offscreen renderer,
// draws, then compares the counters with numbers known from the scene. The camera stands at z =
// -22, looking along +z and tipped 25 degrees down, so object positions decide what is in view.
void MakeCamera(engine::World& world) {
    auto& cam = world.CreateObject("camera");
    cam.transform().SetPosition({0, 12, -22});
    cam.transform().SetEulerAngles({25, 0, 0});
    cam.AddComponent<engine::Camera>().MakeMain();
    auto& sun = world.CreateObject("sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<engine::DirectionalLight>().MakeSun();
}

TEST(RenderBatching, TwoHundredCopiesOfOneMeshTakeAFewDrawCalls) {
    engine::World world;
    MakeCamera(world);
    auto box = engine::Mesh::Box({0.8f, 0.8f, 0.8f});
    // Two materials on the same mesh: each copy keeps its own colour.
    const engine::Color red{0.9f, 0.1f, 0.1f, 1}, blue{0.1f, 0.2f, 0.9f, 1};
    for (int i = 0; i < 200; ++i) {
        // Twenty columns from x = -9.5 to 9.5 and ten rows from z = 0 to 13.5. No column falls on
        // x = 0, so 100 boxes are red on the left and 100 blue on the right.
        const float x = static_cast<float>(i % 20) - 9.5f, z = static_cast<float>(i / 20) * 1.5f;
        test::AddMesh(world, "box", box, x < 0 ? red : blue, {x, 0.4f, z});
    }
    auto& renderer = world.Subsystem<engine::Renderer>();
    TR_OPEN_OR_SKIP(renderer, test::Offscreen(480, 270));
    test::Picture p = test::Read(renderer);
    renderer.Screenshot("/tmp/render_boxes.png");
    const engine::RenderStats& s = renderer.stats();
    EXPECT_EQ(s.objectsDrawn, 200);
    EXPECT_EQ(s.instancedBatches, 1);
    // Shadow map, the boxes and the sky.
    EXPECT_LE(s.drawCalls, 4);
    // Twelve triangles a box makes 2400; the shadow pass must not add its own to this count.
    EXPECT_EQ(s.triangles, 200 * 12);

    int redLeft = 0, blueRight = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            Rgb c = p.At(x, y);
            // One batch could paint all copies alike, so the pixels are checked too: red must
            // dominate on the left half and blue on the right.
            if (x < p.width / 2 && c.r > 2 * c.b && c.r > 100) ++redLeft;
            if (x >= p.width / 2 && c.b > 2 * c.r && c.b > 100) ++blueRight;
        }
    EXPECT_GT(redLeft, 1000);
    EXPECT_GT(blueRight, 1000);
}

TEST(RenderBatching, ObjectsOutsideTheViewAreNotDrawn) {
    engine::World world;
    MakeCamera(world);
    auto box = engine::Mesh::Box({1, 1, 1});
    test::AddMesh(world, "ahead", box, {1, 1, 1, 1}, {0, 0, 5});
    // At z = -60 this is well behind the camera at z = -22.
    test::AddMesh(world, "behind", engine::Mesh::Box({1, 1, 1}), {1, 1, 1, 1}, {0, 0, -60});
    test::AddMesh(world, "far left", engine::Mesh::Sphere(1), {1, 1, 1, 1}, {-200, 0, 5});
    auto& renderer = world.Subsystem<engine::Renderer>();
    auto options = test::Offscreen(64, 64);
    // Without the shadow pass the draw call count below can be exact.
    options.shadows = false;
    TR_OPEN_OR_SKIP(renderer, options);
    renderer.DrawFrame();
    EXPECT_EQ(renderer.stats().objectsDrawn, 1);
    EXPECT_EQ(renderer.stats().objectsCulled, 2);
    EXPECT_EQ(renderer.stats().drawCalls, 2);  // the box ahead and the sky
}

TEST(RenderBatching, MeshesUploadOnceAndAgainWhenTheirVersionChanges) {
    engine::World world;
    MakeCamera(world);
    auto box = engine::Mesh::Box({1, 1, 1});
    auto& o = test::AddMesh(world, "box", box, {1, 1, 1, 1}, {0, 0, 5});
    // The twin shares the box's mesh, so two objects still need a single upload.
    test::AddMesh(world, "twin", box, {1, 1, 1, 1}, {2, 0, 5});
    auto& renderer = world.Subsystem<engine::Renderer>();
    TR_OPEN_OR_SKIP(renderer, test::Offscreen(64, 64));
    world.Frame();
    EXPECT_EQ(renderer.stats().meshUploads, 1);
    world.Frame();
    // The count is per frame, not a running total: an unchanged mesh brings it back to 0.
    EXPECT_EQ(renderer.stats().meshUploads, 0);
    box->vertices[0].x -= 0.1f;
    // The version is what marks the mesh as changed, so it must be raised along with any edit to
    // the vertices.
    ++box->version;
    world.Frame();
    EXPECT_EQ(renderer.stats().meshUploads, 1);
    // A mesh swapped in for another is uploaded even when freed memory is reused.
    o.GetComponent<engine::MeshHolder>()->mesh = engine::Mesh::Sphere(0.5f);
    world.Frame();
    // The twin still draws the box already uploaded, so the sphere is the one new upload.
    EXPECT_EQ(renderer.stats().meshUploads, 1);
}

}  // namespace
