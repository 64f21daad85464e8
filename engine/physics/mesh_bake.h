// Triangle meshes baked for collision (Bullet's tree and the internal-edge
// table), kept for the next world that builds the same mesh.
#pragma once

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include "engine/graphics/graphics.h"

namespace engine::physics_detail {

// The baked mesh: read-only once made, so any number of colliders, in any
// number of worlds, share one.
struct BakedMesh {
    std::vector<btScalar> vertices;  // x, y, z per vertex, world units (scale applied)
    std::vector<int> indices;        // three per triangle
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btTriangleInfoMap> edgeInfo;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// The mesh's triangles scaled by `scale`, baked. The same triangles baked
// before (by this world or one before it) give the same bake again: building
// is deterministic, so sharing changes nothing but the time. The last few
// bakes are kept (a level's seeds ride one after another in the simulator).
std::shared_ptr<const BakedMesh> BakeMesh(const Mesh& mesh, const Vec3& scale);

}  // namespace engine::physics_detail
