// Text: glyph quads from the baked font atlas.
#include "support/temp_dir.h"
#include "ui_test_support.h"

using engine::Vec2;

class UiTexts : public test::UiTest {};

// Draws the same label at two screen sizes, keeping each height in pixels so that their ratio can
// be compared at the end.
TEST_F(UiTexts, TextMakesGlyphQuadsInsideItsRectFromAFilledAtlas) {
    auto& label = Make<engine::UiText>("multiplier", {160, 80});
    label.text = "x2";
    label.fontSize = 48;
    float height[2] = {0, 0};
    const int screens[2][2] = {{540, 960}, {1080, 1920}};
    for (int s = 0; s < 2; ++s) {
        SetScreen(screens[s][0], screens[s][1]);
        const engine::UiRect r = label.ScreenRect();
        auto quads = Draw();
        ASSERT_EQ(quads.size(), 2u) << "one quad a letter";
        // Start beyond any real coordinate, so the first quad replaces both.
        float low = 1e9f, high = -1e9f;
        for (const engine::UiQuad& q : quads) {
            EXPECT_GE(q.min.x, r.min.x);
            EXPECT_GE(q.min.y, r.min.y);
            EXPECT_LE(q.max.x, r.max.x);
            EXPECT_LE(q.max.y, r.max.y);
            low = std::min(low, q.min.y);
            high = std::max(high, q.max.y);
            const engine::UiTexture* atlas = ui.textures().Find(q.texture);
            ASSERT_NE(atlas, nullptr);
            int inked = 0;
            // Every fourth byte from index 3 is a pixel's alpha. The count covers the whole atlas,
            // not just this glyph's part.
            for (std::size_t i = 3; i < atlas->rgba.size(); i += 4) inked += atlas->rgba[i] > 0;
            EXPECT_GT(inked, 0);
        }
        // Neighbouring quads may overlap by less than one pixel.
        EXPECT_LT(quads[0].max.x, quads[1].min.x + 1) << "'x' comes before '2'";
        height[s] = high - low;
    }
    EXPECT_NEAR(height[1] / height[0], 2.0f, 0.1f) << "text grows with the screen";
}

TEST(UiTextFont, AMissingFontSaysWhereItLookedAndDrawsNothing) {
    test::TempDir empty;
    engine::Ui::SetAssetRoot(empty.path());
    {
        // The harness lives in this inner block, so its world is gone before the asset root
        // changes again.
        test::UiHarness h;
        h.Make<engine::UiText>("label", {200, 80}).text = "PLAY";
        // Capturing starts after the label is made, so the count covers drawing alone.
        engine::LogCapture log;
        EXPECT_TRUE(h.Draw().empty());
        h.Draw();
        auto lines = log.lines();
        // Two draws, one line: the error is reported once, not on every frame.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].error);
        EXPECT_NE(lines[0].text.find(empty.path().string()), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find("SetAssetRoot"), std::string::npos) << lines[0].text;
    }
    engine::Ui::SetAssetRoot({});
}
