// The world's UI drawn over the scene by the renderer.
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "render_support.h"

// Draws UI images and text through the renderer and judges them by the pixels read back. Both
// tests use a 540 by 960 picture, run one world frame and then read it, so expected positions
// follow from anchor, offset and size. UI offsets grow upward while picture rows count from the
// top, which is why a negative offset moves the text down into view.
TEST(RenderUi, ImagesAndTextAppearOverTheScene) {
    engine::World world;
    world.CreateObject("Main Camera").AddComponent<engine::Camera>().MakeMain();
    engine::SceneObject& panel = world.CreateObject("panel");
    auto& image = panel.AddComponent<engine::UiImage>();
    image.anchor = engine::UiAnchor::Centre;
    image.size = {200, 100};
    image.color = {1, 0, 0, 1};
    engine::SceneObject& label = world.CreateObject("label");
    auto& text = label.AddComponent<engine::UiText>();
    text.anchor = engine::UiAnchor::Top;
    text.offset = {0, -80};
    text.size = {400, 80};
    text.fontSize = 64;
    text.text = "x2";
    text.color = {1, 1, 1, 1};
    auto& renderer = world.Subsystem<engine::Renderer>();
    TR_OPEN_OR_SKIP(renderer, test::Offscreen(540, 960, false));
    world.Frame();
    test::Picture p = test::Read(renderer);
    // The middle of the picture, and so of the 200 by 100 image anchored there.
    test::Rgb centre = p.At(270, 480);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 60);
    int white = 0;
    for (int y = 40; y < 140; ++y)
        for (int x = 170; x < 370; ++x) {
            test::Rgb c = p.At(x, y);
            white += c.r > 220 && c.g > 220 && c.b > 220 ? 1 : 0;
        }
    // The scanned area holds 200 * 100 = 20000 pixels, so one percent of them must be nearly
    // white.
    EXPECT_GT(white, 200) << "the text's glyphs are not drawn";
}

TEST(RenderUi, RoundShapesAndRadialFillsAreCutOut) {
    engine::World world;
    world.CreateObject("Main Camera").AddComponent<engine::Camera>().MakeMain();
    auto& ring = world.CreateObject("countdown").AddComponent<engine::UiImage>();
    ring.anchor = engine::UiAnchor::Centre;
    ring.size = {200, 200};
    ring.color = {0, 1, 0, 1};
    ring.shape = engine::UiShape::Circle;
    ring.fillMethod = engine::UiFill::Radial;
    ring.fillAmount = 0.5f;  // the right half, clockwise from straight up
    auto& button = world.CreateObject("button").AddComponent<engine::UiImage>();
    button.anchor = engine::UiAnchor::Bottom;
    button.offset = {0, 100};
    button.size = {200, 100};
    button.color = {1, 0, 0, 1};
    button.shape = engine::UiShape::RoundedRectangle;
    // Less than half the height of 100, so a straight stretch of 20 px is left on each side, rows
    // 800 to 820.
    button.cornerRadius = 40;
    auto& renderer = world.Subsystem<engine::Renderer>();
    TR_OPEN_OR_SKIP(renderer, test::Offscreen(540, 960, false));
    world.Frame();
    test::Picture p = test::Read(renderer);
    auto green = [&](int x, int y) { return p.At(x, y).g > 200 && p.At(x, y).r < 60; };
    auto red = [&](int x, int y) { return p.At(x, y).r > 200 && p.At(x, y).g < 60; };
    EXPECT_TRUE(green(320, 480)) << "right of the centre: filled";
    EXPECT_FALSE(green(220, 480)) << "left of the centre: not yet filled";
    // This point is 95 px right and 95 px up from the centre, about 134 px away against a radius
    // of 100. It lies in the filled half, so only the circle can cut it out.
    EXPECT_FALSE(green(365, 385)) << "the quad's corner is outside the circle";
    // The button stands on its anchor, 100 px up: rows 760 to 860 from the
    // top, columns 170 to 370. Its corners are cut away.
    EXPECT_TRUE(red(270, 810));
    // Row 810 is on the straight part of the side, so the button is red right up to its edge.
    EXPECT_TRUE(red(172, 810));
    // The corner's arc is centred on (210, 800); this point is 38 px off both ways, about 54 px
    // away and beyond the radius of 40.
    EXPECT_FALSE(red(172, 762));
}
