/*
 * Turns one TrueType file into glyph atlases and metrics for drawing text. Load reads the file
 * once and keeps its bytes; BakeFor rasterises the fixed character set at one size from the table,
 * puts the atlas in the texture store and keeps the result for later calls. Callers decode a
 * string with DecodeUtf8, map each code point through GlyphIndex into the bake's glyph list, and
 * scale the baked boxes to the size they draw. Kern, CapHeight and LineHeight work from font units
 * and need no bake.
 */
#include "engine/ui/ui_font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Pixel sizes baked; a text uses the smallest at least as large as it is drawn.
constexpr std::array<float, 11> kBakeSizes{12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128};
constexpr int kFirstAscii = 32;
constexpr int kAsciiCount = 95;              // ' ' to '~'
constexpr char32_t kTimesSign = 0x00D7;      // "×2" multipliers
constexpr int kGlyphCount = kAsciiCount + 1;

}  // namespace

// A bad lead byte, a sequence cut off by the end of the text or a wrong continuation byte gives
// one '?' and skips a single byte, so decoding picks up again at the next good lead byte.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        int extra = byte < 0x80 ? 0 : (byte >> 5) == 0x6 ? 1 : (byte >> 4) == 0xE ? 2 : (byte >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 when one, two or
        // three bytes follow. For C3 97 that is 3, and then 3 << 6 | 0x17 = 0xD7, the times sign.
        char32_t cp = extra == 0 ? byte : byte & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::unique_ptr<UiFont> UiFont::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    auto font = std::make_unique<UiFont>();
    font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that cannot be opened yields no bytes, so the empty test covers it too. info_ points
    // into data_ from here on, so data_ must not change while the font is in use.
    if (font->data_.empty() ||
        !stbtt_InitFont(&font->info_, font->data_.data(), stbtt_GetFontOffsetForIndex(font->data_.data(), 0))) {
        Log::Error("UI font {} is empty or not a TrueType file: put DejaVuSans-Bold.ttf back from the "
                   "fonts-dejavu-core package; text is not drawn",
                   file.string());
        return nullptr;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font->info_, &ascent, &descent, &gap);
    // stb gives the descent as a negative number below the baseline, so subtracting it adds its
    // depth.
    font->lineUnits_ = static_cast<float>(ascent - descent + gap);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (stbtt_GetCodepointBox(&font->info_, 'H', &x0, &y0, &x1, &y1)) font->capHeightUnits_ = static_cast<float>(y1);
    return font;
}

// 'A' (65) maps to 33, the times sign to 95 after the ASCII block, and anything else to 31, the
// slot of '?'.
int UiFont::GlyphIndex(char32_t codepoint) {
    if (codepoint >= kFirstAscii && codepoint < kFirstAscii + kAsciiCount) return static_cast<int>(codepoint) - kFirstAscii;
    if (codepoint == kTimesSign) return kAsciiCount;
    return '?' - kFirstAscii;
}

float UiFont::Kern(char32_t a, char32_t b, float pixelSize) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_, static_cast<int>(a), static_cast<int>(b))) *
           stbtt_ScaleForPixelHeight(&info_, pixelSize);
}

float UiFont::CapHeight(float pixelSize) const { return capHeightUnits_ * stbtt_ScaleForPixelHeight(&info_, pixelSize); }

float UiFont::LineHeight(float pixelSize) const { return lineUnits_ * stbtt_ScaleForPixelHeight(&info_, pixelSize); }

// A text of 18 px gets the 20 px bake; one of 200 px gets the 128 px bake and is scaled up. The
// equality test below is exact because both sides come from the same table.
const UiFont::Bake& UiFont::BakeFor(float pixelSize, UiTextureStore& textures) {
    float want = kBakeSizes.back();
    for (float s : kBakeSizes)
        if (s >= pixelSize) {
            want = s;
            break;
        }
    for (const auto& b : bakes_)
        if (b->pixelSize == want) return *b;

    auto bake = std::make_unique<Bake>();
    bake->pixelSize = want;
    bake->glyphs.resize(kGlyphCount);
    std::array<stbtt_packedchar, kGlyphCount> packed{};
    int codepoints[1] = {static_cast<int>(kTimesSign)};
    stbtt_pack_range ranges[2]{};
    ranges[0].font_size = want;
    ranges[0].first_unicode_codepoint_in_range = kFirstAscii;
    ranges[0].num_chars = kAsciiCount;
    ranges[0].chardata_for_range = packed.data();
    ranges[1].font_size = want;
    ranges[1].array_of_unicode_codepoints = codepoints;
    ranges[1].num_chars = 1;
    ranges[1].chardata_for_range = packed.data() + kAsciiCount;

    // Wide enough for about ten glyphs a row; taller until everything fits.
    int width = 64;
    while (width < want * 10) width *= 2;
    std::vector<unsigned char> coverage;
    int height = width / 4;
    bool packedAll = false;
    // Starts at a quarter of the width and doubles until the glyphs fit: 12 px begins at 128 x 32,
    // 128 px at 2048 x 512. Success breaks out before the doubling, so height still matches the
    // coverage buffer.
    for (; height <= 4096 && !packedAll; height *= 2) {
        coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        stbtt_pack_context context;
        if (!stbtt_PackBegin(&context, coverage.data(), width, height, 0, 2, nullptr)) break;
        packedAll = stbtt_PackFontRanges(&context, data_.data(), 0, ranges, 2) != 0;
        stbtt_PackEnd(&context);
        if (packedAll) break;
    }
    if (!packedAll) Log::Error("UI font atlas of {} px is too small for every glyph; some letters are missing", want);
    // When even 4096 rows were too few, the loop has doubled height to 8192 while the buffer holds
    // 4096 rows; without this the copy below would read past its end.
    height = std::min(height, 4096);

    // White with the coverage as alpha; rows flipped so that row 0 is the bottom (v = 0).
    std::vector<std::uint8_t> rgba(coverage.size() * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            std::size_t to = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x)) * 4;
            rgba[to] = rgba[to + 1] = rgba[to + 2] = 255;
            rgba[to + 3] = coverage[from];
        }
    bake->texture = textures.Add(width, height, std::move(rgba));

    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (int i = 0; i < kGlyphCount; ++i) {
        const stbtt_packedchar& p = packed[static_cast<std::size_t>(i)];
        Glyph& g = bake->glyphs[static_cast<std::size_t>(i)];
        g.advance = p.xadvance;
        g.ink = p.x1 > p.x0 && p.y1 > p.y0;
        g.x0 = p.xoff;
        g.x1 = p.xoff2;
        g.y0 = -p.yoff2;  // stb counts y down from the baseline
        g.y1 = -p.yoff;
        // The rows were flipped, so v is flipped too and the glyph's lower edge y1 becomes the
        // smaller v. In an atlas 128 high, rows 32 to 64 become v 0.5 to 0.75.
        g.uvMin = {static_cast<float>(p.x0) / w, 1.0f - static_cast<float>(p.y1) / h};
        g.uvMax = {static_cast<float>(p.x1) / w, 1.0f - static_cast<float>(p.y0) / h};
    }
    // The vector holds pointers, so references handed out earlier stay valid when it grows.
    bakes_.push_back(std::move(bake));
    return *bakes_.back();
}

}  // namespace engine
