// GL copies of meshes: uploaded once, again only when the mesh's version
// changes. Vertices are interleaved: position, normal, colour (bytes).
#include <algorithm>
#include <cstring>

#include "engine/render/gpu.h"

namespace engine::render {

namespace {

struct Vertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];
};

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A triangle narrower than a millionth of its longest side (or a point).
bool Flat(const Vec3& a, const Vec3& b, const Vec3& c) {
    const float twiceArea = glm::length(glm::cross(b - a, c - a));
    const float longest = std::max({glm::length(b - a), glm::length(c - a), glm::length(c - b)});
    return twiceArea <= 1e-6f * longest * longest;
}

void Upload(GpuMesh& g, const Mesh& m) {
    std::vector<Vertex> vertices(m.vertices.size());
    const bool hasNormals = m.normals.size() == m.vertices.size();
    const bool hasColors = m.colors.size() == m.vertices.size();
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        Vertex& v = vertices[i];
        std::memcpy(v.position, &m.vertices[i].x, sizeof v.position);
        Vec3 n = hasNormals ? m.normals[i] : Vec3(0);  // zero: flat normals from the pixel's neighbours
        std::memcpy(v.normal, &n.x, sizeof v.normal);
        Color c = hasColors ? m.colors[i] : Color{};
        v.color[0] = Byte(c.r);
        v.color[1] = Byte(c.g);
        v.color[2] = Byte(c.b);
        v.color[3] = Byte(c.a);
    }
    // Indices past the vertices would read outside the buffer: drop those triangles.
    // So are those without area (the slivers at the poles of a sphere or the
    // tip of a cone): they cover no pixel, but the software rasterisers would
    // still transform and set each of them up.
    std::vector<std::uint32_t> indices;
    indices.reserve(m.triangles.size());
    std::vector<std::size_t> partStarts;  // first index of each of the mesh's own parts
    std::size_t nextPart = 0;
    if (!m.parts.empty()) partStarts.push_back(0);
    for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        for (; nextPart < m.parts.size() && m.parts[nextPart] * 3 <= t; ++nextPart) partStarts.push_back(indices.size());
        const std::uint32_t a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        if (Flat(m.vertices[a], m.vertices[b], m.vertices[c])) continue;
        indices.insert(indices.end(), {a, b, c});
    }
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vertexBuffer);
        glGenBuffers(1, &g.indexBuffer);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(indices.size());
    g.chunks.clear();
    // The mesh's own parts, or runs of kChunkTriangles of a big mesh.
    constexpr std::size_t kChunkTriangles = 1024;
    if (partStarts.empty() && indices.size() > 4 * kChunkTriangles * 3)
        for (std::size_t first = 0; first < indices.size(); first += kChunkTriangles * 3) partStarts.push_back(first);
    for (std::size_t p = 0; p < partStarts.size(); ++p) {
        const std::size_t first = partStarts[p];
        const std::size_t end = p + 1 < partStarts.size() ? partStarts[p + 1] : indices.size();
        if (end > first) {
            Vec3 lo = m.vertices[indices[first]], hi = lo;
            for (std::size_t i = first; i < end; ++i) {
                lo = glm::min(lo, m.vertices[indices[i]]);
                hi = glm::max(hi, m.vertices[indices[i]]);
            }
            g.chunks.push_back({static_cast<GLsizei>(first), static_cast<GLsizei>(end - first), (lo + hi) * 0.5f,
                                glm::length(hi - lo) * 0.5f});
        }
    }
    g.normals = hasNormals;
    g.boundsMin = m.BoundsMin();
    g.boundsMax = m.BoundsMax();
    g.version = m.version;
}

void Free(GpuMesh& g) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vertexBuffer);
    glDeleteBuffers(1, &g.indexBuffer);
    g.vao = g.vertexBuffer = g.indexBuffer = 0;
}

}  // namespace

GpuMesh& MeshFor(Renderer::Gpu& gpu, const std::shared_ptr<Mesh>& mesh, RenderStats& stats) {
    auto [it, made] = gpu.meshes.try_emplace(mesh.get());
    GpuMesh& g = it->second;
    // A different mesh now living at a freed one's address is a new mesh.
    const bool same = !made && g.source.lock() == mesh;
    if (!same || g.version != mesh->version) {
        g.source = mesh;
        Upload(g, *mesh);
        ++stats.meshUploads;
    }
    return g;
}

void ForgetFreedMeshes(Renderer::Gpu& gpu) {
    for (auto it = gpu.meshes.begin(); it != gpu.meshes.end();) {
        if (it->second.source.expired()) {
            Free(it->second);
            it = gpu.meshes.erase(it);
        } else {
            ++it;
        }
    }
}

void FreeMeshes(Renderer::Gpu& gpu) {
    for (auto& [m, g] : gpu.meshes) Free(g);
    gpu.meshes.clear();
}

}  // namespace engine::render
