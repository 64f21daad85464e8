// Images: how much of their rect shapes and fills cover, drawn on the CPU.
#include "ui_test_support.h"

using engine::UiFill;
using engine::UiShape;
using engine::Vec2;

class UiImages : public test::UiTest {};

TEST_F(UiImages, ShapesAndFillsCoverTheRightPartOfTheRect) {
    struct Case {
        const char* what;
        UiShape shape;
        UiFill fill;
        float amount;
        float covered;       // part of the rect's pixels drawn
        Vec2 drawn, empty;   // points in the rect, [0, 1] each way from its bottom-left
    };
    const Case cases[] = {
        {"horizontal fill 0.5", UiShape::Rectangle, UiFill::Horizontal, 0.5f, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {"vertical fill 0.25", UiShape::Rectangle, UiFill::Vertical, 0.25f, 0.25f, {0.5f, 0.1f}, {0.5f, 0.5f}},
        {"radial fill 0.25", UiShape::Rectangle, UiFill::Radial, 0.25f, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},
        {"radial fill 0.75", UiShape::Rectangle, UiFill::Radial, 0.75f, 0.75f, {0.25f, 0.25f}, {0.25f, 0.75f}},
        {"circle", UiShape::Circle, UiFill::None, 1, engine::kPi / 4, {0.5f, 0.5f}, {0.03f, 0.03f}},
        {"rounded rectangle", UiShape::RoundedRectangle, UiFill::None, 1, 1 - (4 - engine::kPi) * 0.04f,
         {0.5f, 0.03f}, {0.01f, 0.01f}},
        {"full fill", UiShape::Rectangle, UiFill::Horizontal, 1, 1, {0.99f, 0.5f}, {-1, -1}},
        {"empty fill", UiShape::Rectangle, UiFill::Radial, 0, 0, {-1, -1}, {0.5f, 0.5f}},
    };
    SetScreen(300, 300);  // a small screen at scale 1, to keep the pictures quick
    ui.referenceSize = {300, 300};
    auto& image = Make("image", {200, 200});  // (50, 50) to (250, 250)
    image.cornerRadius = 40;                   // rounded: four corners of (4 - pi) r^2 missing
    const Vec2 origin{50, 50};
    for (const Case& c : cases) {
        image.shape = c.shape;
        image.fillMethod = c.fill;
        image.fillAmount = c.amount;
        auto picture = Picture();
        double sum = 0;
        for (int y = 50; y < 250; ++y)
            for (int x = 50; x < 250; ++x) sum += AlphaAt(picture, x, y) / 255.0;
        EXPECT_NEAR(sum / (200.0 * 200.0), c.covered, 0.01) << c.what;
        auto at = [&](Vec2 part) {
            Vec2 p = origin + part * 200.0f;
            return AlphaAt(picture, static_cast<int>(p.x), static_cast<int>(p.y));
        };
        if (c.drawn.x >= 0) {
            EXPECT_EQ(at(c.drawn), 255) << c.what;
        }
        if (c.empty.x >= 0) {
            EXPECT_EQ(at(c.empty), 0) << c.what;
        }
    }
    // Nothing spills out of the rect.
    image.shape = UiShape::Rectangle;
    image.fillMethod = UiFill::None;
    auto picture = Picture();
    EXPECT_EQ(AlphaAt(picture, 49, 150), 0);
    EXPECT_EQ(AlphaAt(picture, 250, 150), 0);
    EXPECT_EQ(AlphaAt(picture, 150, 49), 0);
    EXPECT_EQ(AlphaAt(picture, 150, 250), 0);
    EXPECT_EQ(AlphaAt(picture, 50, 50), 255);
    EXPECT_EQ(AlphaAt(picture, 249, 249), 255);
}

TEST_F(UiImages, ASpriteIsSampledFromTheStoreWithVUpward) {
    // 1 x 2 texture: red bottom row, blue top row.
    int id = ui.textures().Add(1, 2, {255, 0, 0, 255, 0, 0, 255, 255});
    auto& image = Make("sprite", {100, 100});
    image.texture = id;
    auto picture = Picture();
    auto red = [&](int x, int y) { return picture[static_cast<std::size_t>(((959 - y) * 540 + x) * 4)]; };
    EXPECT_EQ(red(270, 435), 255);  // bottom quarter: red
    EXPECT_EQ(red(270, 525), 0);    // top quarter: blue
}
