// The CPU reference for drawing a UI draw list (see UiQuad).
#include <algorithm>
#include <cmath>

#include "engine/ui/ui.h"

namespace engine {

namespace {

// Channels stay floats while quads blend, so rounding to bytes happens once, at the end.
struct Rgba {
    float r, g, b, a;
};

// Bilinear, clamped to the edge; v = 0 is row 0.
Rgba Sample(const UiTexture& t, Vec2 uv) {
    // A texture with no size or too few bytes counts as opaque white, so the quad shows its plain
    // colour and no texel is read past the end.
    if (t.width <= 0 || t.height <= 0 || t.rgba.size() < static_cast<std::size_t>(t.width * t.height * 4))
        return {1, 1, 1, 1};
    // Texel centres lie at half positions: with width 4, uv.x = 0.5 gives x = 1.5, an equal mix of
    // texels 1 and 2.
    const float x = uv.x * static_cast<float>(t.width) - 0.5f;
    const float y = uv.y * static_cast<float>(t.height) - 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto texel = [&](int tx, int ty, int channel) {
        // At uv.x = 0, x0 is -1; clamping makes both neighbours texel 0.
        tx = std::clamp(tx, 0, t.width - 1);
        ty = std::clamp(ty, 0, t.height - 1);
        return static_cast<float>(t.rgba[static_cast<std::size_t>((ty * t.width + tx) * 4 + channel)]) / 255.0f;
    };
    float c[4];
    for (int ch = 0; ch < 4; ++ch) {
        const float top = texel(x0, y0 + 1, ch) * (1 - fx) + texel(x0 + 1, y0 + 1, ch) * fx;
        const float bottom = texel(x0, y0, ch) * (1 - fx) + texel(x0 + 1, y0, ch) * fx;
        c[ch] = bottom * (1 - fy) + top * fy;
    }
    return {c[0], c[1], c[2], c[3]};
}

float Coverage(const UiQuad& q, Vec2 p) {
    const Vec2 c = (q.min + q.max) * 0.5f;
    const Vec2 h = (q.max - q.min) * 0.5f;
    float cover = 1;
    if (q.shape == static_cast<int>(UiShape::RoundedRectangle)) {
        // The radius cannot exceed the shorter half side: a 100 x 40 quad with param 30 gets r =
        // 20 and fully round ends.
        const float r = std::min({q.param, h.x, h.y});
        const Vec2 d = glm::abs(p - c) - (h - Vec2(r, r));
        // Signed distance to the outline in pixels, negative inside. The length term handles the
        // corners, the min term the inside.
        const float dist = glm::length(glm::max(d, Vec2(0, 0))) + std::min(std::max(d.x, d.y), 0.0f) - r;
        // A pixel centre on the outline gets 0.5. One half a pixel inside gets 1, so straight
        // sides on whole pixels stay sharp.
        cover = Clamp01(0.5f - dist);
    } else if (q.shape == static_cast<int>(UiShape::Circle)) {
        const float k = std::min(h.x, h.y);
        // Dividing by h turns the ellipse into a unit circle; k brings the distance back to
        // pixels, exactly so only when h.x equals h.y.
        const float e = glm::length((p - c) / h) * k;
        cover = Clamp01(k - e + 0.5f);
        // Cuts out the hole: with k = 50 and param 10, e = 45 keeps 1, e = 40 gives 0.5 and e = 30
        // gives 0.
        if (q.param > 0) cover *= Clamp01(e - (k - q.param) + 0.5f);
    }
    if (q.radialFill < 1) {
        float angle = std::atan2(p.x - c.x, p.y - c.y);  // clockwise from straight up
        // atan2 returns negative angles for the left half. Straight left is -90 degrees and
        // becomes 270, so it shows from radialFill 0.75 up.
        if (angle < 0) angle += 2 * kPi;
        if (angle > q.radialFill * 2 * kPi) cover = 0;
    }
    return cover;
}

}  // namespace

std::vector<std::uint8_t> RasterizeForTest(const std::vector<UiQuad>& drawList, const UiTextureStore& textures,
                                           int width, int height, Color clear) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<Rgba> picture(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                              Rgba{clear.r, clear.g, clear.b, clear.a});
    for (const UiQuad& q : drawList) {
        // Also keeps zero sizes away from the divisions by h in Coverage and by the quad's size
        // below.
        if (q.max.x <= q.min.x || q.max.y <= q.min.y || q.radialFill <= 0) continue;
        const UiTexture* texture = q.texture ? textures.Find(q.texture) : nullptr;
        const int x0 = std::max(0, static_cast<int>(std::floor(q.min.x)));
        const int y0 = std::max(0, static_cast<int>(std::floor(q.min.y)));
        const int x1 = std::min(width, static_cast<int>(std::ceil(q.max.x)));
        const int y1 = std::min(height, static_cast<int>(std::ceil(q.max.y)));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                // The pixel centre decides, with the max edge left out, so two quads sharing an
                // edge do not both paint the pixels along it.
                if (p.x < q.min.x || p.y < q.min.y || p.x >= q.max.x || p.y >= q.max.y) continue;
                Rgba src{q.color.r, q.color.g, q.color.b, q.color.a};
                if (texture) {
                    const Vec2 t = (p - q.min) / (q.max - q.min);
                    const Rgba texel = Sample(*texture, q.uvMin + (q.uvMax - q.uvMin) * t);
                    src = {src.r * texel.r, src.g * texel.g, src.b * texel.b, src.a * texel.a};
                }
                src.a = Clamp01(src.a * Coverage(q, p));
                if (src.a <= 0) continue;
                Rgba& dst = picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(x)];
                // Source-over blending: red at alpha 0.5 over opaque black leaves (0.5, 0, 0, 1).
                const float keep = 1 - src.a;
                dst = {src.r * src.a + dst.r * keep, src.g * src.a + dst.g * keep, src.b * src.a + dst.b * keep,
                       src.a + dst.a * keep};
            }
        }
    }
    std::vector<std::uint8_t> rgba(picture.size() * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba& c = picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(x)];
            // Flips the rows, since picture starts at the bottom: with height 3, y = 0 lands in
            // output row 2.
            const std::size_t at =
                (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
            const float channels[4] = {c.r, c.g, c.b, c.a};
            for (int ch = 0; ch < 4; ++ch)
                rgba[at + static_cast<std::size_t>(ch)] =
                    static_cast<std::uint8_t>(std::lround(Clamp01(channels[ch]) * 255.0f));
        }
    return rgba;
}

}  // namespace engine
