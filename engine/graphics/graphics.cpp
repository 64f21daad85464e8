/*
 * Builds mesh geometry on the CPU and projects world points to screen pixels. Boxes are assembled
 * from flat quads, while spheres, capsules and cylinder walls come from one routine that sweeps a
 * 2D profile round the y axis and turns the result onto the requested axis. Every builder returns
 * a new mesh with one normal per vertex and triangles wound to face outward. Hard edges are made
 * by repeating positions with different normals, so vertices at the same place are not necessarily
 * shared.
 */
#include "engine/graphics/graphics.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3(0));
    // Testing t + 2 rather than subtracting from the unsigned size keeps an empty list from
    // wrapping round, and skips an incomplete last triangle.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        std::uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // The cross product is left at its full length, twice the triangle's area, so larger
        // triangles weigh more in the shared vertex normals.
        Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) n = Normalized(n);
    ++version;
}

Vec3 Mesh::BoundsMin() const {
    if (vertices.empty()) return Vec3(0);
    // Starting from a real vertex matters: starting from zero would stretch the bounds to the
    // origin for a mesh lying wholly to one side of it.
    Vec3 m = vertices[0];
    for (const Vec3& v : vertices) m = glm::min(m, v);
    return m;
}

Vec3 Mesh::BoundsMax() const {
    if (vertices.empty()) return Vec3(0);
    Vec3 m = vertices[0];
    for (const Vec3& v : vertices) m = glm::max(m, v);
    return m;
}

namespace {

// Adds a quad a-b-c-d (in order round its edge) facing along cross(b-a, c-a).
void Quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    // Taken before the pushes, so that the four new vertices are base to base + 3. They are never
    // shared with another quad, which keeps the faces flat shaded.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (Vec3 v : {a, b, c, d}) {
        m.vertices.push_back(v);
        m.normals.push_back(n);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.triangles.push_back(base + i);
}

// Swaps axes so that a shape built along y lies along the given axis.
Vec3 AlongAxis(Vec3 v, int axis) {
    // Both swaps are pure rotations, not mirrors, so triangle winding survives them. The +y end of
    // a shape lands on +x for axis 0 but on -z for axis 2.
    if (axis == 0) return {v.y, -v.x, v.z};
    if (axis == 2) return {v.x, v.z, -v.y};
    return v;
}

// A surface of revolution about y: rings of (radius, height) from bottom to top.
std::shared_ptr<Mesh> Revolve(const std::vector<Vec2>& profile, const std::vector<Vec2>& normals2d,
                              int axis, int segments) {
    auto m = std::make_shared<Mesh>();
    const int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r) {
        // The last step repeats the position of the first, so each ring holds segments + 1
        // vertices and the index loop needs no wrap-around at the seam.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float ca = std::cos(a), sa = std::sin(a);
            m->vertices.push_back(AlongAxis({profile[r].x * ca, profile[r].y, profile[r].x * sa}, axis));
            m->normals.push_back(AlongAxis(Normalized({normals2d[r].x * ca, normals2d[r].y, normals2d[r].x * sa}), axis));
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            std::uint32_t i0 = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
            std::uint32_t i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
            // Going round from +x toward +z and upward: cross points outward.
            for (std::uint32_t i : {i0, i2, i1, i1, i2, i3}) m->triangles.push_back(i);
        }
    }
    return m;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Box(Vec3 size) {
    auto m = std::make_shared<Mesh>();
    Vec3 h = size * 0.5f;
    Vec3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                 {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    Quad(*m, p[4], p[5], p[6], p[7], vec3::forward);  // +z
    Quad(*m, p[1], p[0], p[3], p[2], vec3::back);     // -z
    Quad(*m, p[5], p[1], p[2], p[6], vec3::right);    // +x
    Quad(*m, p[0], p[4], p[7], p[3], vec3::left);     // -x
    Quad(*m, p[3], p[7], p[6], p[2], vec3::up);       // +y
    Quad(*m, p[0], p[1], p[5], p[4], vec3::down);     // -y
    // Each quad above was listed so that cross(b-a, c-a) points outward.
    for (std::size_t t = 0; t < m->triangles.size(); t += 3) {
        Vec3 a = m->vertices[m->triangles[t]], b = m->vertices[m->triangles[t + 1]],
             c = m->vertices[m->triangles[t + 2]];
        // The four corners of a quad share one normal, so checking the first index is enough;
        // swapping two indices reverses a triangle that faces against it.
        if (glm::dot(glm::cross(b - a, c - a), m->normals[m->triangles[t]]) < 0)
            std::swap(m->triangles[t + 1], m->triangles[t + 2]);
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments) {
    std::vector<Vec2> profile, normals2d;
    // At least two bands, since a single one would have rings only at the two poles and no width.
    // The default 16 segments give 8 bands, hence 9 rings of 17 vertices.
    const int rings = std::max(2, segments / 2);
    for (int r = 0; r <= rings; ++r) {
        float a = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({radius * std::cos(a), radius * std::sin(a)});
        normals2d.push_back({std::cos(a), std::sin(a)});
    }
    return Revolve(profile, normals2d, 1, segments);
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int axis, int segments) {
    std::vector<Vec2> profile, normals2d;
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5, so the ends reach y
    // = -1 and 1. A height below twice the radius is clamped to 0 and yields a full sphere, taller
    // than asked.
    float half = std::max(0.0f, height * 0.5f - radius);
    const int capRings = std::max(2, segments / 4);
    for (int r = 0; r <= capRings; ++r) {  // bottom cap
        float a = -kPi / 2 + (kPi / 2) * static_cast<float>(r) / static_cast<float>(capRings);
        profile.push_back({radius * std::cos(a), -half + radius * std::sin(a)});
        normals2d.push_back({std::cos(a), std::sin(a)});
    }
    // The equator ring appears in both caps, at -half and at half; the band Revolve makes between
    // those two is the straight wall.
    for (int r = 0; r <= capRings; ++r) {  // top cap
        float a = (kPi / 2) * static_cast<float>(r) / static_cast<float>(capRings);
        profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
        normals2d.push_back({std::cos(a), std::sin(a)});
    }
    return Revolve(profile, normals2d, axis, segments);
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int axis, int segments) {
    float h = height * 0.5f;
    auto m = Revolve({{radius, -h}, {radius, h}}, {{1, 0}, {1, 0}}, axis, segments);
    // Flat caps.
    for (float y : {-h, h}) {
        // The rim is added again instead of reusing the wall's vertices, whose normals point
        // sideways and would round off the shading at the edge.
        auto centre = static_cast<std::uint32_t>(m->vertices.size());
        Vec3 n = AlongAxis({0, y > 0 ? 1.0f : -1.0f, 0}, axis);
        m->vertices.push_back(AlongAxis({0, y, 0}, axis));
        m->normals.push_back(n);
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            m->vertices.push_back(AlongAxis({radius * std::cos(a), y, radius * std::sin(a)}, axis));
            m->normals.push_back(n);
        }
        for (int s = 0; s < segments; ++s) {
            // Rim vertices follow the centre, hence the + 1. Increasing angle runs from +x toward
            // +z, which seen from above is clockwise, so the top cap takes b before a to face up.
            std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(s), b = a + 1;
            if (y > 0)
                for (std::uint32_t i : {centre, b, a}) m->triangles.push_back(i);
            else
                for (std::uint32_t i : {centre, a, b}) m->triangles.push_back(i);
        }
    }
    return m;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, int screenWidth, int screenHeight) const {
    const Transform& t = transform();
    // Only rotation and position are undone, so any scale on the camera's object does not affect
    // the projection.
    Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    float aspect = static_cast<float>(screenWidth) / static_cast<float>(std::max(1, screenHeight));
    float depth = local.z;
    // Keeps the divisions finite for a point in the camera's plane; the returned depth is still
    // the unadjusted one.
    float z = std::fabs(depth) < 1e-6f ? 1e-6f : depth;
    // A point behind the camera has negative z, which mirrors both coordinates and can land it
    // inside the screen, so callers must check the sign of the depth.
    float ndcX = local.x / (z * tanHalf * aspect);
    float ndcY = local.y / (z * tanHalf);
    // Maps -1..1 to 0..size: at a 60 degree view, a point 10 ahead and 5.77 up has ndcY of about 1
    // and lands on the top edge.
    return {(ndcX + 1) * 0.5f * static_cast<float>(screenWidth),
            (ndcY + 1) * 0.5f * static_cast<float>(screenHeight), depth};
}

}  // namespace engine
