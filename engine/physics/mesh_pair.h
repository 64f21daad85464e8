// A convex collider against a triangle mesh: Bullet's own search, except that
// a pair found apart is not searched again while neither of the two moves.
#pragma once

#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

// Resting obstacles stand over the course mesh for the whole ride; Bullet
// would walk the mesh's tree under each of them every step and find the
// same nothing. The search is a function of the two poses and shapes and of
// the manifold's points, so when all of them are as they were after a search
// that left no point, the answer is again no point, and the search is
// skipped. Any point found, any move, any other shape searches again.
void UseMeshPairSearch(btCollisionDispatcher& dispatcher);

// The pool element size the configuration must allow for this search.
int MeshPairAlgorithmSize();

}  // namespace engine::physics_detail
