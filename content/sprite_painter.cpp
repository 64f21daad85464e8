#include "content/sprite_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace content::sprites {

namespace {

using engine::Vec2;
constexpr int kSize = 64;  // pixels; icons are drawn at most about this large
constexpr float kPi = 3.14159265f;

// White with alpha = the share of 4 x 4 samples per pixel for which
// inside(x, y) holds (x, y in pixels, y up). The samples go row by row (a
// polygon works out where a row crosses its edges once per row), and
// inside is a template, so each of the 65536 tests is inlined.
template <class Inside>
std::vector<std::uint8_t> Pixels(Inside inside) {
    constexpr int kSamples = 4;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize * kSize * 4), 255);
    std::vector<int> hits(static_cast<std::size_t>(kSize));
    for (int y = 0; y < kSize; ++y) {
        std::fill(hits.begin(), hits.end(), 0);
        for (int sy = 0; sy < kSamples; ++sy)
            for (int x = 0; x < kSize; ++x)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits[static_cast<std::size_t>(x)] +=
                        inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                               static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples);
        for (int x = 0; x < kSize; ++x)
            rgba[static_cast<std::size_t>((y * kSize + x) * 4 + 3)] =
                static_cast<std::uint8_t>(hits[static_cast<std::size_t>(x)] * 255 / (kSamples * kSamples));
    }
    return rgba;
}

// Every level builds its pages anew, each with these icons: each is painted
// once per process and copied into the level's store.
int Add(engine::UiTextureStore& textures, const std::vector<std::uint8_t>& pixels) {
    return textures.Add(kSize, kSize, pixels);
}

// Even-odd test of a polygon. Where the edges cross the row of the last y
// asked for is kept, so the samples along a row only compare x.
class Polygon {
public:
    explicit Polygon(std::vector<Vec2> corners) : corners_(std::move(corners)) {}

    bool Inside(float x, float y) {
        if (!hasRow_ || y != rowY_) Row(y);
        bool in = false;
        for (float crossing : crossings_)
            if (x < crossing) in = !in;
        return in;
    }

private:
    void Row(float y) {
        crossings_.clear();
        for (std::size_t i = 0, j = corners_.size() - 1; i < corners_.size(); j = i++) {
            const Vec2& a = corners_[i];
            const Vec2& b = corners_[j];
            if ((a.y > y) != (b.y > y)) crossings_.push_back((b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x);
        }
        rowY_ = y;
        hasRow_ = true;
    }

    std::vector<Vec2> corners_;
    std::vector<float> crossings_;
    float rowY_ = 0;
    bool hasRow_ = false;
};

// Distance from p to the segment ab.
float ToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// The speaker's box and cone, facing right.
Polygon SpeakerCone() { return Polygon({{8, 24}, {20, 24}, {33, 11}, {33, 53}, {20, 40}, {8, 40}}); }

// A band of a ring about c from radius r0 to r1, within `spread` degrees of +x.
bool InArc(float x, float y, Vec2 c, float r0, float r1, float spread) {
    Vec2 d(x - c.x, y - c.y);
    float r = glm::length(d);
    if (r < r0 || r > r1) return false;
    return std::abs(std::atan2(d.y, d.x)) <= spread * kPi / 180;
}

}  // namespace

int Speaker(engine::UiTextureStore& textures) {
    static const std::vector<std::uint8_t> pixels = Pixels([cone = SpeakerCone()](float x, float y) mutable {
        const Vec2 c(30, 32);
        return cone.Inside(x, y) || InArc(x, y, c, 10, 15, 48) || InArc(x, y, c, 20, 25, 48);
    });
    return Add(textures, pixels);
}

int SpeakerMuted(engine::UiTextureStore& textures) {
    static const std::vector<std::uint8_t> pixels = Pixels([cone = SpeakerCone()](float x, float y) mutable {
        Vec2 p(x, y);
        bool cross = ToSegment(p, {41, 23}, {57, 41}) <= 3.2f || ToSegment(p, {41, 41}, {57, 23}) <= 3.2f;
        return cone.Inside(x, y) || cross;
    });
    return Add(textures, pixels);
}

int Star(engine::UiTextureStore& textures) {
    static const std::vector<std::uint8_t> pixels = [] {
        std::vector<Vec2> corners;
        for (int i = 0; i < 10; ++i) {
            float r = (i % 2 == 0 ? 0.48f : 0.20f) * kSize;
            float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
            corners.emplace_back(kSize * 0.5f + r * std::cos(a), kSize * 0.53f + r * std::sin(a));
        }
        return Pixels([star = Polygon(std::move(corners))](float x, float y) mutable { return star.Inside(x, y); });
    }();
    return Add(textures, pixels);
}

}  // namespace content::sprites
