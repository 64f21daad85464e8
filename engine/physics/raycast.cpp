// Rays against the colliders, filtered by layer mask and trigger choice.
#include <cmath>

#include "engine/physics/physics_scene.h"

namespace engine::physics_detail {

namespace {

constexpr float kLongestRay = 1e6f;  // m: an endless ray is cut here (Bullet needs an end point)

// Keeps Bullet's closest hit while turning away objects the caller did not ask for, and remembers
// which compound child was hit so that Raycast can name the collider.
class LayerRay : public btCollisionWorld::ClosestRayResultCallback {
public:
    LayerRay(const btVector3& from, const btVector3& to, std::uint32_t layers, bool triggers)
        : ClosestRayResultCallback(from, to), layers_(layers), triggers_(triggers) {}

    // Bullet asks this before the exact shape test, so a refused object can neither be hit nor
    // hide one behind it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // An object with neither tag keeps -1 and fails the range check at the end.
        int layer = -1;
        if (object->getUserIndex() == kTagBody) {
            const auto* b = static_cast<const BodyState*>(object->getUserPointer());
            if (!b->owner || b->children.empty()) return false;
            layer = b->layer;
        } else if (object->getUserIndex() == kTagCollider) {
            const auto* c = static_cast<const ColliderState*>(object->getUserPointer());
            if (!c->owner || (c->trigger && !triggers_)) return false;
            layer = c->layer;
        }
        // The range is checked before the shift, since a negative shift count is undefined. Layer
        // 3 tests bit value 8: a mask of 10 lets it through, a mask of 4 does not.
        return layer >= 0 && layer < kLayerCount && (layers_ & (1u << layer)) != 0;
    }

    // Bullet reports only hits at least as near as the closest so far, so the child stored last
    // belongs to the final hit.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a body, the shape info names the compound child that was hit.
        child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    int child = -1;

private:
    std::uint32_t layers_;
    bool triggers_;
};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool PhysicsScene::Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                           RaycastHit* hit, TriggerQuery triggers) {
    const float length = glm::length(direction);
    // The negated comparisons also reject NaN, which a plain "<= 0" would let through. An infinite
    // maxDistance passes and is cut below.
    if (!Finite(origin) || !Finite(direction) || !(length > 1e-12f) || !(maxDistance > 0)) return false;
    // Pending structural changes are applied first so that the ray meets the current colliders,
    // but not in the middle of a dispatch.
    if (structureDirty_ && !dispatching_) Prepare();
    const float distance = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBt(origin);
    // Dividing by the length makes distance count in world units: direction (0, 0, 5) with
    // distance 10 ends 10 units away, not 50.
    const btVector3 to = ToBt(origin + direction / length * distance);
    LayerRay ray(from, to, layerMask, triggers == TriggerQuery::Include);
    world_->rayTest(from, to, ray);
    if (!ray.hasHit()) return false;
    if (hit) {
        ColliderState* c = ColliderOf(ray.m_collisionObject, ray.child);
        hit->point = ToVec(ray.m_hitPointWorld);
        hit->normal = ToVec(ray.m_hitNormalWorld.normalized());
        // The fraction runs from 0 to 1 along the ray, so 0.25 on a ray of 40 gives 10.
        hit->distance = ray.m_closestHitFraction * distance;
        hit->collider = c ? c->owner : nullptr;
        hit->rigidBody = c && c->body ? c->body->owner : nullptr;
    }
    return true;
}

}  // namespace engine::physics_detail
