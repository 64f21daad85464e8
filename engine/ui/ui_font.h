// The UI font (internal to engine/ui): one TrueType file, baked on demand
// into atlases of a few pixel sizes held in the UiTextureStore.
#pragma once

#include <stb_truetype.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/ui/ui.h"

namespace engine {

class UiFont {
public:
    // A glyph of one baked size: its box about the pen on the baseline
    // (pixels of that size, y up) and its place in the atlas.
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Vec2 uvMin{0, 0}, uvMax{0, 0};
        float advance = 0;  // pixels of the baked size
        bool ink = false;   // false for spaces
    };
    struct Bake {
        float pixelSize = 0;  // ascender to descender, pixels
        int texture = 0;      // UiTextureStore id
        std::vector<Glyph> glyphs;  // by GlyphIndex
    };

    // Null, after one error line saying why, when the file is missing or not a font.
    static std::unique_ptr<UiFont> Load(const std::filesystem::path& file);

    // The smallest bake at least pixelSize large (the largest one above it), baked on first use.
    const Bake& BakeFor(float pixelSize, UiTextureStore& textures);
    // Index into Bake::glyphs of a code point; '?' for one the font lacks.
    static int GlyphIndex(char32_t codepoint);
    // Kerning between two code points, pixels at pixelSize.
    float Kern(char32_t a, char32_t b, float pixelSize) const;
    // Heights at pixelSize, pixels.
    float CapHeight(float pixelSize) const;
    float LineHeight(float pixelSize) const;

private:
    std::vector<unsigned char> data_;
    stbtt_fontinfo info_{};
    std::vector<std::unique_ptr<Bake>> bakes_;
    float capHeightUnits_ = 0;  // font units
    float lineUnits_ = 0;       // font units, ascender to next line's ascender
};

// Code points of a UTF-8 string; malformed bytes come out as '?'.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
