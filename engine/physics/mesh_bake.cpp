#include "engine/physics/mesh_bake.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <cstring>
#include <list>
#include <mutex>

namespace engine::physics_detail {

namespace {

// Bakes kept besides those in use: enough for every chunk of a level's
// course while the next seed builds it again.
constexpr std::size_t kKeptBakes = 8;

struct Kept {
    std::shared_ptr<const BakedMesh> bake;
};

std::mutex& KeptLock() {
    static std::mutex lock;
    return lock;
}

std::list<Kept>& KeptBakes() {  // most recently used first
    static std::list<Kept> kept;
    return kept;
}

// Equal bit for bit (0 and -0 are two different vertices here).
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

std::shared_ptr<const BakedMesh> Bake(std::vector<btScalar> vertices, std::vector<int> indices) {
    auto bake = std::make_shared<BakedMesh>();
    bake->vertices = std::move(vertices);
    bake->indices = std::move(indices);
    bake->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(bake->indices.size() / 3), bake->indices.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(bake->vertices.size() / 3), bake->vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
    bake->shape = std::make_unique<btBvhTriangleMeshShape>(bake->array.get(), true);
    // Contacts on edges shared by two triangles get the face normal, so
    // bodies roll over the seams without bumps.
    bake->edgeInfo = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(bake->shape.get(), bake->edgeInfo.get());
    return bake;
}

}  // namespace

std::shared_ptr<const BakedMesh> BakeMesh(const Mesh& mesh, const Vec3& scale) {
    std::vector<btScalar> vertices;
    vertices.reserve(mesh.vertices.size() * 3);
    for (const Vec3& v : mesh.vertices) {
        const Vec3 w = v * scale;
        vertices.insert(vertices.end(), {w.x, w.y, w.z});
    }
    std::vector<int> indices(mesh.triangles.begin(), mesh.triangles.begin() + mesh.TriangleCount() * 3);

    std::lock_guard<std::mutex> hold(KeptLock());
    auto& kept = KeptBakes();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (!SameBits(it->bake->indices, indices) || !SameBits(it->bake->vertices, vertices)) continue;
        kept.splice(kept.begin(), kept, it);
        return kept.front().bake;
    }
    kept.push_front({Bake(std::move(vertices), std::move(indices))});
    if (kept.size() > kKeptBakes) kept.pop_back();
    return kept.front().bake;
}

}  // namespace engine::physics_detail
