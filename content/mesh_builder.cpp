/*
 * Gathers vertices, normals, colours and triangle indices into one growing mesh. Box and Append go
 * through Add, which copies a finished part under a transform, and Column is a Cone with equal
 * radii. Cone and Quad write their own vertices and let Orient settle the winding of the triangles
 * they added. The adding methods return the builder, so calls can be chained until Build hands the
 * mesh over.
 */
#include "content/mesh_builder.h"

#include <cmath>
#include <utility>

namespace content {

namespace {
// Multiplies channel by channel, so white leaves the other colour as it is.
engine::Color Tint(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Turns every triangle from `first` on so that cross(b - a, c - a) agrees with
// its first vertex's normal.
void Orient(engine::Mesh& m, std::size_t first) {
    for (std::size_t t = first; t + 2 < m.triangles.size(); t += 3) {
        engine::Vec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], c = m.vertices[m.triangles[t + 2]];
        // Swapping the last two corners reverses the cross product. A triangle without area gives
        // 0 and stays as it is.
        if (glm::dot(glm::cross(b - a, c - a), m.normals[m.triangles[t]]) < 0) std::swap(m.triangles[t + 1], m.triangles[t + 2]);
    }
}
}  // namespace

using engine::Color;
using engine::Quat;
using engine::Vec3;

MeshBuilder& MeshBuilder::Add(const engine::Mesh& part, Vec3 position, Quat rotation, Vec3 scale, Color color) {
    engine::Mesh& m = *mesh_;
    // The part's indices count from 0, so each is shifted by the vertices already here: with 24
    // present, its index 2 becomes 26.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    // Normals go through the inverse scale so they stay square to stretched faces.
    Vec3 inverse(1 / scale.x, 1 / scale.y, 1 / scale.z);
    for (std::size_t i = 0; i < part.vertices.size(); ++i) {
        // Scale comes first, in the part's own axes, then the turn, then the move.
        m.vertices.push_back(position + rotation * (part.vertices[i] * scale));
        Vec3 n = i < part.normals.size() ? part.normals[i] : engine::vec3::up;
        // With scale (2, 1, 1) a normal of (0.71, 0.71, 0) becomes (0.35, 0.71, 0), and about
        // (0.45, 0.89, 0) once normalized.
        m.normals.push_back(engine::Normalized(rotation * (n * inverse)));
        m.colors.push_back(i < part.colors.size() ? Tint(part.colors[i], color) : color);
    }
    // A mirroring scale turns faces inside out: swap their winding back.
    bool mirrored = scale.x * scale.y * scale.z < 0;
    for (std::size_t t = 0; t + 2 < part.triangles.size(); t += 3) {
        m.triangles.push_back(base + part.triangles[t]);
        m.triangles.push_back(base + part.triangles[t + (mirrored ? 2 : 1)]);
        m.triangles.push_back(base + part.triangles[t + (mirrored ? 1 : 2)]);
    }
    // Every method that writes to the mesh directly raises the version, so a new one has to as
    // well.
    ++m.version;
    return *this;
}

MeshBuilder& MeshBuilder::Box(Vec3 centre, Vec3 size, Color color, Quat rotation) {
    // One unit cube is shared by all calls; as its sides are 1, the scale passed to Add is the
    // box's size.
    static const std::shared_ptr<engine::Mesh> unit = engine::Mesh::Box({1, 1, 1});
    return Add(*unit, centre, rotation, size, color);
}

MeshBuilder& MeshBuilder::Column(Vec3 base, float radius, float height, Color color, int segments) {
    return Cone(base, radius, radius, height, color, segments);
}

MeshBuilder& MeshBuilder::Cone(Vec3 base, float bottom, float top, float height, Color color, int segments) {
    engine::Mesh& m = *mesh_;
    const std::size_t firstTriangle = m.triangles.size();
    // The angle by which side normals tip upward. Radii 1 and 0 over height 1 give 45 degrees;
    // equal radii give 0, so a column's normals are level.
    const float slant = std::atan2(bottom - top, height);
    auto ring = [&](float a, float r, float y) { return base + Vec3(r * std::cos(a), y, r * std::sin(a)); };
    for (int s = 0; s < segments; ++s) {
        float a0 = 2 * engine::kPi * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = 2 * engine::kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        // The normal is taken at the middle of the segment and shared by its four corners, which
        // makes each side a flat facet. With 8 segments the first spans 0 to 45 degrees and faces
        // 22.5.
        float am = 0.5f * (a0 + a1);
        Vec3 n = engine::Normalized(Vec3(std::cos(am) * std::cos(slant), std::sin(slant), std::sin(am) * std::cos(slant)));
        auto first = static_cast<std::uint32_t>(m.vertices.size());
        for (Vec3 v : {ring(a0, bottom, 0), ring(a1, bottom, 0), ring(a1, top, height), ring(a0, top, height)}) {
            m.vertices.push_back(v);
            m.normals.push_back(n);
            m.colors.push_back(color);
        }
        // Going round from +x toward +z and upward, (0, 3, 1) faces outward.
        for (std::uint32_t i : {0u, 3u, 1u, 1u, 3u, 2u}) m.triangles.push_back(first + i);
        // The flat top (the bottom stands on the ground and is never seen).
        if (top > 0) {
            // The cap has its own vertices because its normal points up, unlike that of the sides
            // meeting it.
            auto c = static_cast<std::uint32_t>(m.vertices.size());
            for (Vec3 v : {base + Vec3(0, height, 0), ring(a0, top, height), ring(a1, top, height)}) {
                m.vertices.push_back(v);
                m.normals.push_back(engine::vec3::up);
                m.colors.push_back(color);
            }
            for (std::uint32_t i : {0u, 2u, 1u}) m.triangles.push_back(c + i);
        }
    }
    Orient(m, firstTriangle);
    ++m.version;
    return *this;
}

MeshBuilder& MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
    engine::Mesh& m = *mesh_;
    // The normal comes from a, b and c alone, so d is expected in their plane.
    Vec3 n = engine::Normalized(glm::cross(b - a, c - a));
    const std::size_t firstTriangle = m.triangles.size();
    auto first = static_cast<std::uint32_t>(m.vertices.size());
    for (Vec3 v : {a, b, c, d}) {
        m.vertices.push_back(v);
        m.normals.push_back(n);
        m.colors.push_back(color);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.triangles.push_back(first + i);
    Orient(m, firstTriangle);
    ++m.version;
    return *this;
}

MeshBuilder& MeshBuilder::Append(const MeshBuilder& other) {
    // No move, no turn, scale 1 and white: the other builder's vertices and colours arrive
    // unchanged.
    return Add(*other.mesh_, Vec3(0), Quat(1, 0, 0, 0), Vec3(1), Color{1, 1, 1, 1});
}

std::shared_ptr<engine::Mesh> MeshBuilder::Build() {
    auto out = std::move(mesh_);
    // The move leaves mesh_ null and the other methods use it unchecked, so a new mesh must follow
    // at once.
    mesh_ = std::make_shared<engine::Mesh>();
    return out;
}

}  // namespace content
