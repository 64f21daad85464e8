// Pictures of the test scene, made offscreen and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/render/render.h"
#include "render_support.h"

namespace {

using engine::Vec3;
using test::Brightness;
using test::Picture;
using test::Rgb;

bool Red(Rgb c) { return c.r > 120 && c.r > 2 * c.g && c.r > 2 * c.b; }
bool Blue(Rgb c) { return c.b > 120 && c.b > 2 * c.r && c.b > c.g + 40; }

TEST(RenderScene, ObjectsAppearWhereTheCameraSeesThemNotMirrored) {
    engine::World world;
    test::TestScene scene(world);
    auto& renderer = world.Subsystem<engine::Renderer>();
    TR_OPEN_OR_SKIP(renderer, test::Offscreen());
    Picture p = test::Read(renderer);
    renderer.Screenshot("/tmp/render_scene.png");

    int redLeft = 0, redRight = 0, blueTop = 0, blueBottom = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            Rgb c = p.At(x, y);
            if (Red(c)) (x < p.width / 2 ? redLeft : redRight)++;
            if (Blue(c)) (y < p.height / 2 ? blueTop : blueBottom)++;
        }
    // The box is at +x of a camera looking along +z: the right half.
    EXPECT_GT(redRight, 100);
    EXPECT_EQ(redLeft, 0);
    // The ball is above the camera's axis: the top half (rows from the top).
    EXPECT_GT(blueTop, 100);
    EXPECT_EQ(blueBottom, 0);

    // And exactly where the camera's own projection puts them.
    auto [rx, ry] = test::TestScene::Pixel({2.5f, 0.5f, 1.5f}, p);
    EXPECT_TRUE(Red(p.Around(rx, ry))) << "red box front at " << rx << "," << ry;
    auto [bx, by] = test::TestScene::Pixel({0, 4.2f, 3}, p);
    EXPECT_TRUE(Blue(p.Around(bx, by))) << "blue ball at " << bx << "," << by;
}

TEST(RenderScene, SkyShadowAndGlass) {
    engine::World world;
    test::TestScene scene(world);
    auto& renderer = world.Subsystem<engine::Renderer>();
    TR_OPEN_OR_SKIP(renderer, test::Offscreen());
    Picture p = test::Read(renderer);
    const engine::Camera& cam = *engine::Camera::main;

    // Sky: the top of the picture is near the sky's top colour, deeper blue
    // than the sky just above the horizon.
    Rgb top = p.Around(p.width / 8, 2);
    Rgb nearHorizon = p.Around(p.width / 8, p.height * 30 / 100);
    EXPECT_NEAR(top.r, cam.skyTop.r * 255, 30);
    EXPECT_NEAR(top.g, cam.skyTop.g * 255, 30);
    EXPECT_NEAR(top.b, cam.skyTop.b * 255, 30);
    EXPECT_GT(nearHorizon.r, top.r + 25) << "the sky should pale toward the horizon";

    // Shadow: the sun comes from the upper right, so the box darkens the ground
    // on its left; the same ground left of the centre line is in the sun.
    auto [sx, sy] = test::TestScene::Pixel({1.5f, 0, 2}, p);
    auto [ox, oy] = test::TestScene::Pixel({-1.0f, 0, 2}, p);
    Rgb shade = p.Around(sx, sy), open = p.Around(ox, oy);
    EXPECT_LT(Brightness(shade), Brightness(open) * 80 / 100)
        << "shadow " << Brightness(shade) << " vs open ground " << Brightness(open);

    // Glass: the green box shows through the pane, and the pane still tints it.
    auto [gx, gy] = test::TestScene::Pixel({-2.5f, 0.9f, 4.3f}, p);
    Rgb through = p.Around(gx, gy);
    scene.pane->SetActive(false);
    Picture bare = test::Read(renderer);
    Rgb behind = bare.Around(gx, gy);
    EXPECT_GT(through.g, through.r + 40) << "green must show through the glass";
    EXPECT_GT(through.g, through.b + 40);
    EXPECT_GT(std::abs(Brightness(through) - Brightness(behind)), 15) << "the pane must be visible";
}

TEST(RenderScene, ShadowsOffLeavesTheGroundLit) {
    engine::World world;
    test::TestScene scene(world);
    auto& renderer = world.Subsystem<engine::Renderer>();
    auto options = test::Offscreen();
    options.shadows = false;
    TR_OPEN_OR_SKIP(renderer, options);
    Picture p = test::Read(renderer);
    auto [sx, sy] = test::TestScene::Pixel({1.5f, 0, 2}, p);
    auto [ox, oy] = test::TestScene::Pixel({-1.0f, 0, 2}, p);
    EXPECT_NEAR(Brightness(p.Around(sx, sy)), Brightness(p.Around(ox, oy)), 30);
    EXPECT_EQ(renderer.stats().shadowDrawCalls, 0);
}

TEST(RenderScene, CoreAndEsContextsDrawTheSamePicture) {
    Picture pictures[2];
    for (int i = 0; i < 2; ++i) {
        engine::World world;
        test::TestScene scene(world);
        auto& renderer = world.Subsystem<engine::Renderer>();
        TR_OPEN_OR_SKIP(renderer, test::Offscreen(270, 480, i == 1));
        pictures[i] = test::Read(renderer);
    }
    ASSERT_EQ(pictures[0].rgba.size(), pictures[1].rgba.size());
    double diff[3] = {0, 0, 0};
    for (std::size_t i = 0; i < pictures[0].rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) diff[c] += std::abs(pictures[0].rgba[i + c] - pictures[1].rgba[i + c]);
    const double pixels = static_cast<double>(pictures[0].rgba.size() / 4);
    for (int c = 0; c < 3; ++c) EXPECT_LT(diff[c] / pixels, 1.5) << "channel " << c;
}

}  // namespace
