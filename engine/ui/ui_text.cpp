/*
 * Lays out and draws the text of a UI element. LayOutLines splits the decoded string at line
 * breaks and measures each line; MeasureWidth reports the widest, and AddQuads positions the lines
 * in the element's rectangle and emits one textured quad per visible glyph. Both take the font and
 * the atlas bake from the UiSystem, so the first text of a new size may add a texture to its
 * store.
 */
#include <cmath>

#include "engine/ui/ui.h"
#include "engine/ui/ui_font.h"

namespace engine {

namespace {

constexpr int kOutlineSteps = 12;  // copies round the outline circle

struct Line {
    std::u32string text;
    float width = 0;  // pixels
};

// Lines break at '\n' alone; there is no wrapping to a width. Empty text still gives one line, and
// a trailing '\n' adds an empty one that counts towards the height.
std::vector<Line> LayOutLines(UiFont& font, const UiFont::Bake& bake, const std::u32string& text, float pixelSize) {
    // Baked advances are in pixels of the bake, so 18 px text from the 20 px bake scales them by
    // 0.9. Kern already returns pixels at the drawn size.
    const float f = pixelSize / bake.pixelSize;
    std::vector<Line> lines(1);
    for (char32_t c : text) {
        if (c == U'\n') {
            lines.emplace_back();
            continue;
        }
        Line& line = lines.back();
        if (!line.text.empty()) line.width += font.Kern(line.text.back(), c, pixelSize);
        line.width += bake.glyphs[static_cast<std::size_t>(UiFont::GlyphIndex(c))].advance * f;
        line.text.push_back(c);
    }
    return lines;
}

}  // namespace

// The result is in screen pixels, with the placement's scale applied, and leaves out the outline.
// It is 0 without a font or text.
float UiText::MeasureWidth() {
    UiSystem& ui = world().Subsystem<UiSystem>();
    UiFont* font = ui.Font();
    if (!font || text.empty()) return 0;
    const float pixelSize = fontSize * Placement().scale;
    const UiFont::Bake& bake = font->BakeFor(pixelSize, ui.textures());
    float widest = 0;
    for (const Line& line : LayOutLines(*font, bake, DecodeUtf8(text), pixelSize)) widest = std::max(widest, line.width);
    return widest;
}

void UiText::AddQuads(const UiPlacement& placed, UiSystem& ui, std::vector<UiQuad>& out) {
    if (text.empty() || placed.alpha <= 0) return;
    UiFont* font = ui.Font();
    if (!font) return;
    const float pixelSize = fontSize * placed.scale;
    if (pixelSize <= 0) return;
    const UiFont::Bake& bake = font->BakeFor(pixelSize, ui.textures());
    const float f = pixelSize / bake.pixelSize;
    const std::vector<Line> lines = LayOutLines(*font, bake, DecodeUtf8(text), pixelSize);

    // The block of lines centred on the capitals' height, baselines on whole pixels.
    const float cap = font->CapHeight(pixelSize);
    const float lineHeight = font->LineHeight(pixelSize);
    const float block = cap + lineHeight * static_cast<float>(lines.size() - 1);
    const UiRect& r = placed.rect;
    const float firstBaseline = std::round(r.Centre().y + block * 0.5f - cap);

    std::vector<UiQuad> glyphs;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        float pen = align == UiTextAlign::Left    ? r.min.x
                    : align == UiTextAlign::Right ? r.max.x - line.width
                                                  : r.Centre().x - line.width * 0.5f;
        pen = std::round(pen);
        const float baseline = firstBaseline - std::round(lineHeight * static_cast<float>(i));
        for (std::size_t k = 0; k < line.text.size(); ++k) {
            // Must add up the same kerning and advances as LayOutLines, or centred and
            // right-aligned lines would drift from their measured width.
            if (k > 0) pen += font->Kern(line.text[k - 1], line.text[k], pixelSize);
            const UiFont::Glyph& g = bake.glyphs[static_cast<std::size_t>(UiFont::GlyphIndex(line.text[k]))];
            if (g.ink) {
                UiQuad q;
                q.min = {pen + g.x0 * f, baseline + g.y0 * f};
                q.max = {pen + g.x1 * f, baseline + g.y1 * f};
                q.uvMin = g.uvMin;
                q.uvMax = g.uvMax;
                q.texture = bake.texture;
                glyphs.push_back(q);
            }
            pen += g.advance * f;
        }
    }

    const float s = placed.shade;
    if (outline && outlineWidth > 0 && outlineColor.a > 0) {
        const float w = outlineWidth * placed.scale;
        const Color c{outlineColor.r * s, outlineColor.g * s, outlineColor.b * s, Clamp01(outlineColor.a) * placed.alpha};
        // The outline is the text drawn 12 times, 30 degrees apart on a circle of radius w. All
        // copies go out before the fill, so no letter's outline covers its neighbour.
        for (int step = 0; step < kOutlineSteps; ++step) {
            const float angle = 2.0f * kPi * static_cast<float>(step) / kOutlineSteps;
            const Vec2 shift{w * std::cos(angle), w * std::sin(angle)};
            for (UiQuad q : glyphs) {
                q.min += shift;
                q.max += shift;
                q.color = c;
                out.push_back(q);
            }
        }
    }
    const Color c{color.r * s, color.g * s, color.b * s, Clamp01(color.a) * placed.alpha};
    // Tested after the outline, so text with a transparent fill still shows its outline.
    if (c.a <= 0) return;
    for (UiQuad q : glyphs) {
        q.color = c;
        out.push_back(q);
    }
}

}  // namespace engine
