// The label font: DejaVu Sans Bold baked once into a glyph atlas.
#include <stb_truetype.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/gpu.h"
#include "engine/ui/ui.h"

namespace engine::render {

namespace {

constexpr const char* kFontFile = "fonts/DejaVuSans-Bold.ttf";

// The same search as the UI's: TUMBLEROLL_ASSETS, assets/ by the executable,
// the working directory, the source tree.
std::filesystem::path FindFont() { return Ui::FindAsset(kFontFile); }

}  // namespace

// Reads the whole file, bakes 96 glyphs into a one-channel atlas, widens that to RGBA and uploads
// it. loaded is set last, so after an early return AppendText draws nothing.
bool LoadFont(Renderer& renderer, FontAtlas& font) {
    auto path = FindFont();
    if (path.empty()) {
        Log::Error("No label font: assets/{} is missing (set TUMBLEROLL_ASSETS to the assets folder); labels are not drawn",
                   kFontFile);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The empty test comes first because the calls after it read from data; a file that could not
    // be opened ends up here too.
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        Log::Error("The label font {} is not a TrueType file; labels are not drawn", path.string());
        return false;
    }
    // One byte per texel: 512 x 512 takes 262144 bytes, and the RGBA copy below four times that.
    std::vector<unsigned char> coverage(static_cast<std::size_t>(font.size * font.size));
    stbtt_bakedchar baked[96];
    // A positive result is the first unused atlas row; zero or less means that not all characters
    // fitted.
    int rows = stbtt_BakeFontBitmap(data.data(), 0, font.pixelHeight, coverage.data(), font.size, font.size, 32, 96, baked);
    if (rows <= 0) Log::Error("The label font atlas is too small for all glyphs; some letters are missing");
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The metrics come in font units; the scale turns them into pixels at the baked height.
    font.ascent = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, font.pixelHeight);
    for (int i = 0; i < 96; ++i)
        font.glyphs[i] = {static_cast<float>(baked[i].x0), static_cast<float>(baked[i].y0),
                          static_cast<float>(baked[i].x1), static_cast<float>(baked[i].y1),
                          baked[i].xoff, baked[i].yoff, baked[i].xadvance};
    // White with the coverage as alpha; rows stay top first (v = texel y / size).
    std::vector<std::uint8_t> rgba(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = coverage[i];
    }
    font.texture = renderer.UploadTexture(font.size, font.size, rgba.data());
    font.loaded = true;
    return true;
}

// Works in two passes, because the scale and centring need the ink box of the whole text before
// any vertex can be placed. Each visible glyph adds six vertices to out, and what out already
// holds is kept.
void AppendText(const FontAtlas& font, const std::string& text, Vec3 centre, Vec3 right, Vec3 up, float width,
                float height, Color color, std::vector<SpriteVertex>& out) {
    if (!font.loaded || text.empty()) return;
    // Lay out in atlas pixels, y down from the baseline, and find the ink's box.
    struct Placed {
        float x0, y0, x1, y1, u0, v0, u1, v1;
    };
    std::vector<Placed> placed;
    float pen = 0, minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    const float inv = 1.0f / static_cast<float>(font.size);
    for (char ch : text) {
        // The cast keeps bytes above 127 from turning negative. 'A' (65) gives glyph 33; a tab (9)
        // gives -23 and is drawn as '?'. Bytes are taken singly, so a two-byte UTF-8 letter
        // becomes two question marks.
        int i = static_cast<unsigned char>(ch) - 32;
        if (i < 0 || i >= 96) i = '?' - 32;
        const FontAtlas::Glyph& g = font.glyphs[i];
        Placed p{pen + g.xoff, g.yoff, pen + g.xoff + (g.x1 - g.x0), g.yoff + (g.y1 - g.y0),
                 g.x0 * inv, g.y0 * inv, g.x1 * inv, g.y1 * inv};
        // A glyph without ink, such as the space, gets no quad and does not widen the box, but
        // still moves the pen.
        if (g.x1 > g.x0) {
            placed.push_back(p);
            minX = std::min(minX, p.x0);
            maxX = std::max(maxX, p.x1);
            minY = std::min(minY, p.y0);
            maxY = std::max(maxY, p.y1);
        }
        pen += g.xadvance;
    }
    // Text of spaces alone stops here, before the untouched 1e9 limits could be used as a box.
    if (placed.empty()) return;
    const float inkW = maxX - minX, inkH = maxY - minY;
    // The smaller ratio fits both ways without distortion: ink of 200 x 50 in a 4 x 2 area gives
    // min(0.02, 0.04) = 0.02, so 4 x 1 units. The floor of 1 pixel prevents a division by zero.
    const float scale = std::min(width / std::max(inkW, 1.0f), height / std::max(inkH, 1.0f));
    const float cx = (minX + maxX) * 0.5f, cy = (minY + maxY) * 0.5f;
    // Maps the ink's middle to centre; y is subtracted the other way round because layout y points
    // down while up points up.
    auto at = [&](float x, float y) { return centre + right * ((x - cx) * scale) + up * ((cy - y) * scale); };
    for (const Placed& p : placed) {
        // a and b are the bottom corners, c and d the top ones, since the larger y is lower. Both
        // triangles, abc and acd, run counterclockwise when right points right and up points up.
        Vec3 a = at(p.x0, p.y1), b = at(p.x1, p.y1), c = at(p.x1, p.y0), d = at(p.x0, p.y0);
        SpriteVertex va{a.x, a.y, a.z, p.u0, p.v1, color.r, color.g, color.b, color.a};
        SpriteVertex vb{b.x, b.y, b.z, p.u1, p.v1, color.r, color.g, color.b, color.a};
        SpriteVertex vc{c.x, c.y, c.z, p.u1, p.v0, color.r, color.g, color.b, color.a};
        SpriteVertex vd{d.x, d.y, d.z, p.u0, p.v0, color.r, color.g, color.b, color.a};
        out.insert(out.end(), {va, vb, vc, va, vc, vd});
    }
}

}  // namespace engine::render
