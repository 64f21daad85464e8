/*
 * Plugs a remembering version of Bullet's convex-against-mesh algorithm into a dispatcher. Two
 * create functions, one for each order of the pair, construct the algorithm in the dispatcher's
 * memory. Each algorithm keeps the input and outcome of its last search for its own pair and
 * compares them with the current input before it lets the base class search. The collision
 * configuration has to be given the algorithm's size before the dispatcher is built from it.
 */
#include "engine/physics/mesh_pair.h"

#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>

#include <cstring>
#include <new>

namespace engine::physics_detail {

namespace {

// What a search read: both poses (bit for bit) and both shapes.
struct SearchInput {
    btTransform convexPose;
    btTransform meshPose;
    const btCollisionShape* convex = nullptr;
    const btCollisionShape* mesh = nullptr;

    // Shapes are compared by address and poses by their bytes, so even 0 against -0 counts as a
    // move. Such a false difference costs one more search, never a missed contact.
    bool Same(const SearchInput& o) const {
        return convex == o.convex && mesh == o.mesh &&
               std::memcmp(&convexPose, &o.convexPose, sizeof convexPose) == 0 &&
               std::memcmp(&meshPose, &o.meshPose, sizeof meshPose) == 0;
    }
};

class MeshPairAlgorithm : public btConvexConcaveCollisionAlgorithm {
public:
    MeshPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1, bool swapped)
        : btConvexConcaveCollisionAlgorithm(ci, body0, body1, swapped), swapped_(swapped) {}

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override {
        const btCollisionObjectWrapper* convex = swapped_ ? body1 : body0;
        const btCollisionObjectWrapper* mesh = swapped_ ? body0 : body1;
        SearchInput now;
        now.convexPose = convex->getWorldTransform();
        now.meshPose = mesh->getWorldTransform();
        now.convex = convex->getCollisionShape();
        now.mesh = mesh->getCollisionShape();
        btPersistentManifold* manifold = Manifold();
        // The order of the tests matters: last_ holds no poses until a first search has run, and
        // apart_ stays false until then. The point count is read again because the manifold
        // belongs to Bullet and can change between calls.
        if (apart_ && manifold && manifold->getNumContacts() == 0 && now.Same(last_)) return;
        btConvexConcaveCollisionAlgorithm::processCollision(body0, body1, info, result);
        // Without exactly one manifold the outcome is unknown, so apart_ becomes false and the
        // next call searches.
        apart_ = manifold && manifold->getNumContacts() == 0;
        last_ = now;
    }

private:
    btPersistentManifold* Manifold() {
        btManifoldArray manifolds;
        getAllContactManifolds(manifolds);
        return manifolds.size() == 1 ? manifolds[0] : nullptr;
    }

    bool swapped_;
    bool apart_ = false;  // the last search left no point
    SearchInput last_;
};

template <bool Swapped>
struct CreateMeshPair : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        // The dispatcher owns this memory, so the object is built in place and never deleted here.
        void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(MeshPairAlgorithm));
        return new (memory) MeshPairAlgorithm(ci, body0, body1, Swapped);
    }
};

}  // namespace

int MeshPairAlgorithmSize() { return static_cast<int>(sizeof(MeshPairAlgorithm)); }

void UseMeshPairSearch(btCollisionDispatcher& dispatcher) {
    // Static because the dispatcher keeps only pointers to them. They hold no state of their own,
    // so several dispatchers can share them.
    static CreateMeshPair<false> convexFirst;
    static CreateMeshPair<true> meshFirst;
    for (int type = 0; type < CONCAVE_SHAPES_START_HERE; ++type) {
        if (!btBroadphaseProxy::isConvex(type)) continue;
        // Bullet looks algorithms up by ordered type pair, so box against mesh and mesh against
        // box each need an entry.
        dispatcher.registerCollisionCreateFunc(type, TRIANGLE_MESH_SHAPE_PROXYTYPE, &convexFirst);
        dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, type, &meshFirst);
    }
}

}  // namespace engine::physics_detail
