// The screen overlay: quads in pixels from the bottom-left, over the scene.
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "render_support.h"

namespace {

TEST(RenderOverlay, QuadsLandInPixelsFromTheBottomLeft) {
    engine::World world;
    auto& renderer = world.Subsystem<engine::Renderer>();
    TR_OPEN_OR_SKIP(renderer, test::Offscreen(200, 100));
    // A 2x1 texture: left texel green, right texel white; a half-transparent
    // black quad blends over the sky.
    const std::uint8_t texels[8] = {0, 255, 0, 255, 255, 255, 255, 255};
    const int tex = renderer.UploadTexture(2, 1, texels);
    ASSERT_NE(tex, 0);
    int submits = 0;
    renderer.AddOverlay([&](engine::Renderer& r) {
        ++submits;
        r.DrawScreenQuads({{{0, 0}, {50, 40}, {0, 0}, {1, 1}, {1, 0, 0, 1}, 0},
                           {{100, 60}, {102, 100}, {0.25f, 0}, {0.25f, 1}, {1, 1, 1, 1}, tex},
                           {{150, 0}, {200, 50}, {0, 0}, {1, 1}, {0, 0, 0, 0.5f}, 0}});
    });
    test::Picture p = test::Read(renderer);
    EXPECT_EQ(submits, 1);
    // Rows are read from the top: the red quad is at the bottom-left.
    test::Rgb red = p.At(10, 95), aboveRed = p.At(10, 45);
    EXPECT_GT(red.r, 240);
    EXPECT_LT(red.g, 10);
    EXPECT_LT(aboveRed.r, 240);
    test::Rgb green = p.At(101, 20);
    EXPECT_LT(green.r, 60);
    EXPECT_GT(green.g, 200);
    test::Rgb dim = p.At(175, 90), sky = p.At(175, 40);
    EXPECT_NEAR(dim.b, sky.b / 2, 8);
}

}  // namespace
