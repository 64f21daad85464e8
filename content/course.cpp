#include "content/course.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {
constexpr float kStep = 0.5f;        // world units between samples
constexpr float kTransition = 8.0f;  // world units over which slope and bank blend at a joint

float Smooth(float t) {
    t = engine::Clamp01(t);
    return t * t * (3 - 2 * t);
}
}  // namespace

Course::Course(const LevelData& level) : segments_(level.segments) {
    std::vector<float> starts;
    for (const Segment& s : segments_) {
        starts.push_back(length_);
        length_ += s.length;
    }
    // The value of a segment field at z, blended smoothly across each joint
    // over a stretch centred on it (never longer than half of either segment).
    auto blended = [&](float z, auto field) {
        std::size_t i = 0;
        while (i + 1 < segments_.size() && z >= starts[i + 1]) ++i;
        if (i > 0) {
            float joint = starts[i];
            float h = 0.5f * std::min({kTransition, segments_[i - 1].length, segments_[i].length});
            if (z < joint + h) {
                float a = field(segments_[i - 1]), b = field(segments_[i]);
                return a + (b - a) * Smooth((z - (joint - h)) / (2 * h));
            }
        }
        if (i + 1 < segments_.size()) {
            float joint = starts[i + 1];
            float h = 0.5f * std::min({kTransition, segments_[i].length, segments_[i + 1].length});
            if (z > joint - h) {
                float a = field(segments_[i]), b = field(segments_[i + 1]);
                return a + (b - a) * Smooth((z - (joint - h)) / (2 * h));
            }
        }
        return field(segments_[i]);
    };
    const int count = static_cast<int>(std::ceil(length_ / kStep)) + 1;
    float y = 0;
    for (int k = 0; k < count; ++k) {
        float z = std::min(length_, static_cast<float>(k) * kStep);
        float slope = blended(z, [](const Segment& s) { return s.slope; });
        float bank = blended(z, [](const Segment& s) { return s.bank; });
        float width = blended(z, [](const Segment& s) { return s.width; });
        std::size_t i = 0;
        while (i + 1 < segments_.size() && z >= starts[i + 1]) ++i;
        if (k > 0) {
            const Sample& prev = samples_.back();
            float mid = 0.5f * (prev.slope + slope) * engine::kDeg2Rad;
            y -= std::tan(mid) * (z - prev.z);
        }
        samples_.push_back({z, y, slope, bank, width, segments_[i].gap});
    }
}

const Course::Sample& Course::At(float z) const {
    int k = static_cast<int>(std::floor(std::max(0.0f, z) / kStep));
    k = std::clamp(k, 0, static_cast<int>(samples_.size()) - 1);
    return samples_[static_cast<std::size_t>(k)];
}

float Course::SlopeAt(float z) const { return z >= length_ ? 0.0f : At(z).slope; }
float Course::BankAt(float z) const { return z >= length_ ? 0.0f : At(z).bank; }
float Course::Width(float z) const { return At(z).width; }
bool Course::IsGap(float z) const { return z >= 0 && z < length_ && At(z).gap; }

float Course::SurfaceHeight(float z, float x) const {
    float zc = std::clamp(z, 0.0f, length_);
    int k = std::clamp(static_cast<int>(std::floor(zc / kStep)), 0, static_cast<int>(samples_.size()) - 1);
    int k1 = std::min(k + 1, static_cast<int>(samples_.size()) - 1);
    const Sample& a = samples_[static_cast<std::size_t>(k)];
    const Sample& b = samples_[static_cast<std::size_t>(k1)];
    float t = b.z > a.z ? (zc - a.z) / (b.z - a.z) : 0.0f;
    float y = a.y + (b.y - a.y) * t;
    float bank = (a.bank + (b.bank - a.bank) * t) * engine::kDeg2Rad;
    return y - x * std::tan(bank);
}

engine::Quat Course::Attitude(float z) const {
    return engine::rotation::AngleAxis(-BankAt(z), engine::vec3::forward) *
           engine::rotation::AngleAxis(SlopeAt(z), engine::vec3::right);
}

std::shared_ptr<engine::Mesh> Course::BuildMesh(const Paint& paint) const {
    auto mesh = std::make_shared<engine::Mesh>();
    const engine::Color asphalt = paint.asphalt, stripe = paint.stripe, edge = paint.kerb;
    // Columns across the ribbon, as shares of its width, each band with its
    // own colour: orange kerbs at both edges and a dashed centre line. Bands
    // have their own vertices so colours do not bleed into each other.
    struct Band {
        float from, to;  // shares of the width, -0.5 .. 0.5
        int kind;        // 0 asphalt, 1 kerb, 2 centre line
    };
    // The surface is flat across the width, so one band per colour will do.
    const Band bands[] = {{-0.5f, -0.47f, 1}, {-0.47f, -0.008f, 0}, {-0.008f, 0.008f, 2}, {0.008f, 0.47f, 0},
                          {0.47f, 0.5f, 1}};
    auto dashed = [](const Sample& s) { return static_cast<int>(s.z / 3) % 2 == 0; };
    for (std::size_t k = 0, next = 1; k + 1 < samples_.size(); k = next) {
        // Rows a metre long (the collision's), or one sample where a gap or
        // a dash of the centre line begins or ends.
        next = k + 1;
        if (k + 2 < samples_.size() && !samples_[k].gap && !samples_[k + 1].gap && !samples_[k + 2].gap &&
            dashed(samples_[k + 1]) == dashed(samples_[k]))
            next = k + 2;
        const Sample& a = samples_[k];
        const Sample& b = samples_[next];
        if (a.gap || b.gap) continue;
        bool dash = dashed(a);
        for (const Band& band : bands) {
            engine::Color c = band.kind == 1 ? edge : band.kind == 2 && dash ? stripe : asphalt;
            auto base = static_cast<std::uint32_t>(mesh->vertices.size());
            for (const Sample* s : {&a, &b}) {
                for (float share : {band.from, band.to}) {
                    float x = share * s->width;
                    mesh->vertices.push_back({x, SurfaceHeight(s->z, x), s->z});
                    mesh->colors.push_back(c);
                }
            }
            // base+0 (a, left), +1 (a, right), +2 (b, left), +3 (b, right):
            // cross(b - a, c - a) points up for (0, 2, 1) and (1, 2, 3).
            for (std::uint32_t i : {0u, 2u, 1u, 1u, 2u, 3u}) mesh->triangles.push_back(base + i);
        }
    }
    mesh->RecalculateNormals();
    return mesh;
}

std::vector<std::shared_ptr<engine::Mesh>> Course::BuildCollisionMeshes() const {
    constexpr int kColumns = 6;  // two-metre cells across a 12 m course
    constexpr std::size_t kRowStride = 2;  // samples per row: rows 1 m apart
    std::vector<std::size_t> rows;
    for (std::size_t k = 0; k < samples_.size(); k += kRowStride) rows.push_back(k);
    if (rows.back() != samples_.size() - 1) rows.push_back(samples_.size() - 1);
    std::vector<std::shared_ptr<engine::Mesh>> chunks;
    // Each chunk holds the cells between rows [first, first + kCollisionChunkRows].
    for (std::size_t first = 0; first + 1 < rows.size(); first += kCollisionChunkRows) {
        const std::size_t last = std::min(rows.size() - 1, first + kCollisionChunkRows);
        auto mesh = std::make_shared<engine::Mesh>();
        for (std::size_t i = first; i <= last; ++i) {
            const Sample& s = samples_[rows[i]];
            for (int c = 0; c <= kColumns; ++c) {
                float x = (static_cast<float>(c) / kColumns - 0.5f) * s.width;
                mesh->vertices.push_back({x, SurfaceHeight(s.z, x), s.z});
            }
        }
        const auto stride = static_cast<std::uint32_t>(kColumns + 1);
        for (std::size_t i = first; i < last; ++i) {
            // A row touching a gap sample has no ground.
            bool gap = false;
            for (std::size_t k = rows[i]; k <= rows[i + 1]; ++k) gap = gap || samples_[k].gap;
            if (gap) continue;
            for (std::uint32_t c = 0; c < static_cast<std::uint32_t>(kColumns); ++c) {
                std::uint32_t i0 = static_cast<std::uint32_t>(i - first) * stride + c, i1 = i0 + 1,
                              i2 = i0 + stride, i3 = i2 + 1;
                for (std::uint32_t v : {i0, i2, i1, i1, i2, i3}) mesh->triangles.push_back(v);
            }
        }
        if (mesh->triangles.empty()) continue;  // all gap
        mesh->RecalculateNormals();
        chunks.push_back(std::move(mesh));
    }
    return chunks;
}

}  // namespace content
