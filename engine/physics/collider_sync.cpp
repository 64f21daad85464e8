// Colliders each step: their shape (rebuilt when its size, scale or mesh
// changes), where they belong (a body's compound, or an object of their own)
// and, for objects of their own, their pose and layer.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_scene.h"

namespace engine::physics_detail {

namespace {

// Carries each collider component's settings into Bullet through its ColliderState. SyncCollider
// drives it: it rebuilds the shape if the values from ParamsOf differ from the stored ones, then
// PlaceCollider makes it a child of a body's compound or gives it a collision object of its own.
// SyncStandalonePose later poses such objects, using the childLocal that SyncCollider stored if
// they follow a body. Changes of shape, body or trigger state go through UnplaceCollider first, so
// no compound or world entry keeps a shape that is about to be replaced.
constexpr float kMinSize = 1e-4f;        // m: smallest shape dimension we build
constexpr float kMaxMargin = 0.04f;      // m: Bullet's usual convex margin
constexpr int kStaticFlags = btCollisionObject::CF_STATIC_OBJECT;
constexpr int kFollowerFlags = btCollisionObject::CF_KINEMATIC_OBJECT;

Vec3 CenterOf(const Collider& c) {
    switch (c.kind()) {
        case Collider::Kind::Box: return static_cast<const BoxCollider&>(c).center;
        case Collider::Kind::Sphere: return static_cast<const SphereCollider&>(c).center;
        case Collider::Kind::Capsule: return static_cast<const CapsuleCollider&>(c).center;
        case Collider::Kind::Mesh: return Vec3(0);
    }
    return Vec3(0);
}

float MaxOf(const Vec3& v) { return std::max({v.x, v.y, v.z}); }

// Gathers what the shape is built from, so comparing two results decides a rebuild. The meaning of
// dims depends on the kind: half extents for a box, radius in x for a sphere, and radius, full
// height and axis for a capsule.
ShapeParams ParamsOf(const Collider& c) {
    ShapeParams p;
    p.kind = c.kind();
    const Vec3 s = glm::abs(c.transform().lossyScale());
    switch (c.kind()) {
        case Collider::Kind::Box: {
            // Negative sizes and scales count as positive: size (2, 1, 1) under scale (1, -3, 1)
            // gives halves (1, 1.5, 0.5).
            const Vec3 half = glm::abs(static_cast<const BoxCollider&>(c).size) * 0.5f * s;
            p.dims = glm::max(half, Vec3(kMinSize));
            break;
        }
        case Collider::Kind::Sphere:
            // A sphere cannot stretch, so the largest scale wins: radius 0.5 under (1, 2, 1)
            // becomes 1.
            p.dims = Vec3(std::max(kMinSize, std::abs(static_cast<const SphereCollider&>(c).radius) * MaxOf(s)), 0, 0);
            break;
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const int axis = std::clamp(cap.direction, 0, 2);
            float across = 0;
            for (int i = 0; i < 3; ++i)
                if (i != axis) across = std::max(across, s[i]);
            const float r = std::max(kMinSize, std::abs(cap.radius) * across);
            // Height includes both caps, so it is held to at least 2r, or the middle part in
            // BuildShape would go negative. Radius 0.5 and height 2 along y under scale (1, 3, 2)
            // give r = 1 and h = 6.
            const float h = std::max(2 * r, std::abs(cap.height) * s[axis]);
            p.dims = Vec3(r, h, static_cast<float>(axis));
            break;
        }
        case Collider::Kind::Mesh: {
            const auto& mc = static_cast<const MeshCollider&>(c);
            const Mesh* mesh = mc.mesh.get();
            if (!mesh)
                if (const auto* holder = c.GetComponent<MeshHolder>()) mesh = holder->mesh.get();
            p.mesh = mesh;
            // The pointer stays the same when a mesh is edited in place; the version is what makes
            // such an edit trigger a rebuild.
            p.meshVersion = mesh ? mesh->version : 0;
            // Keeps the sign, unlike s above, so a mirrored scale reaches the bake.
            p.meshScale = c.transform().lossyScale();
            break;
        }
    }
    return p;
}

void SetConvexMargin(btConvexInternalShape& shape, float smallestHalf) {
    // Bullet takes a box's margin out of its half extents, so it must stay below the thinnest one:
    // a half of 0.02 gets 0.01, a half of 0.5 gets the 0.04 cap.
    shape.setMargin(std::min(kMaxMargin, smallestHalf * 0.5f));
}

}  // namespace

// Builds the shape again when what it is made from changed. Returns false
// (with an error, once) when the collider cannot have a shape.
static bool BuildShape(ColliderState& c, const ShapeParams& p) {
    // The collider must already be unplaced, since Bullet holds shapes by raw pointer. A failed
    // build leaves the shape null, which SyncCollider takes as nothing to place.
    c.shape.reset();
    c.mesh.reset();
    c.volume = 0;
    switch (p.kind) {
        case Collider::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(p.dims));
            SetConvexMargin(*box, std::min({p.dims.x, p.dims.y, p.dims.z}));
            c.shape = std::move(box);
            c.volume = 8 * p.dims.x * p.dims.y * p.dims.z;
            return true;
        }
        case Collider::Kind::Sphere:
            c.shape = std::make_unique<btSphereShape>(p.dims.x);
            c.volume = 4.0f / 3.0f * kPi * p.dims.x * p.dims.x * p.dims.x;
            return true;
        case Collider::Kind::Capsule: {
            // Bullet wants the distance between the cap centres, not the full height: r = 1 and h
            // = 6 give 4. Its plain btCapsuleShape lies along y.
            const float r = p.dims.x, middle = p.dims.y - 2 * r;
            const int axis = static_cast<int>(p.dims.z);
            if (axis == 0)
                c.shape = std::make_unique<btCapsuleShapeX>(r, middle);
            else if (axis == 2)
                c.shape = std::make_unique<btCapsuleShapeZ>(r, middle);
            else
                c.shape = std::make_unique<btCapsuleShape>(r, middle);
            c.volume = kPi * r * r * middle + 4.0f / 3.0f * kPi * r * r * r;
            return true;
        }
        case Collider::Kind::Mesh: {
            const Collider& owner = *c.owner;
            if (!p.mesh || p.mesh->TriangleCount() == 0) {
                if (!c.warnedShape)
                    Log::Error("MeshCollider on '{}' has no triangles: give it a mesh, or a MeshHolder with one",
                               owner.name());
                c.warnedShape = true;
                return false;
            }
            const Mesh& mesh = *p.mesh;
            // Checked before baking, so that no triangle refers to a vertex that isn't there; with
            // 4 vertices the indices 0 to 3 pass.
            for (std::uint32_t index : mesh.triangles)
                if (index >= mesh.vertices.size()) {
                    if (!c.warnedShape)
                        Log::Error("MeshCollider on '{}': triangle index {} is past the {} vertices; fix the mesh",
                                   owner.name(), index, mesh.vertices.size());
                    c.warnedShape = true;
                    return false;
                }
            c.mesh = BakeMesh(mesh, p.meshScale);
            // Shares ownership with the baked mesh while pointing at the shape inside it, so
            // holding the shape alone keeps the whole bake alive.
            c.shape = std::shared_ptr<btCollisionShape>(c.mesh, c.mesh->shape.get());
            return true;
        }
    }
    return false;
}

// May be called on a collider that is not placed. It needs the current body and shape to find the
// compound child, so it must run before either is replaced. The collision object itself is kept
// for reuse.
void PhysicsScene::UnplaceCollider(ColliderState& c) {
    if (c.inCompound && c.body) {
        auto& kids = c.body->children;
        kids.erase(std::remove(kids.begin(), kids.end(), &c), kids.end());
        if (c.shape) c.body->compound->removeChildShape(c.shape.get());
        if (c.body->body) UseShape(*c.body, c.body->compound.get());  // never keep a shape that may go
        // Bullet fills the gap of a removed child with the last one, so child indices may no
        // longer match the children list that ColliderOf looks them up in.
        c.body->compoundDirty = true;
    }
    if (c.object && c.inWorld) world_->RemoveObject(c.object.get());
    c.inWorld = false;
    c.inCompound = false;
    c.placed = false;
    c.body = nullptr;
}

void PhysicsScene::SyncColliderShape(ColliderState& c) {
    const ShapeParams p = ParamsOf(*c.owner);
    if (c.shape && p == c.params) return;
    if (!c.shape && p == c.params && c.warnedShape) return;  // still unusable: already said so
    // Must come before BuildShape, while the old shape still exists to be removed. It also clears
    // placed, which makes PlaceCollider do its work again.
    UnplaceCollider(c);
    c.params = p;
    if (BuildShape(c, p)) c.warnedShape = false;
    // The object outlives rebuilds and would otherwise still point at the old shape.
    if (c.object && c.shape) c.object->setCollisionShape(c.shape.get());
}

// Expects a built shape, and a body whenever inCompound is true. Leads to one of three placements:
// compound child, kinematic follower of a body, or static object.
void PhysicsScene::PlaceCollider(ColliderState& c, BodyState* body, bool inCompound) {
    if (c.placed && c.body == body && c.inCompound == inCompound) return;
    UnplaceCollider(c);
    c.body = body;
    c.inCompound = inCompound;
    c.placed = true;
    if (inCompound) {
        auto& kids = body->children;
        // Keeps children sorted by serial, whatever order they were enabled in: 5 goes between 3
        // and 7.
        auto at = std::find_if(kids.begin(), kids.end(), [&](const ColliderState* k) { return k->serial > c.serial; });
        kids.insert(at, &c);
        body->compoundDirty = true;
        return;
    }
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserIndex(kTagCollider);
        // ColliderOf gets from a Bullet object back to this state through the tag and pointer, so
        // the state must not move while the object exists.
        c.object->setUserPointer(&c);
        c.object->setCollisionShape(c.shape.get());
    }
    // Bullet calls the contact-added hook just for objects with the custom material flag. The
    // flags are written whole, so c.trigger must be up to date by now.
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK | (body ? kFollowerFlags : kStaticFlags);
    // Contacts are still found, so ReportContacts sees the trigger, but they push nothing.
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    // A follower moves every step, so Bullet must keep it awake and refresh its bounds.
    c.object->forceActivationState(body ? DISABLE_DEACTIVATION : ACTIVE_TAG);
}

void PhysicsScene::SyncCollider(ColliderState& c) {
    c.wanted = false;
    if (!c.owner) return;
    Collider& col = *c.owner;
    if (!col.enabled() || !col.object().activeInHierarchy()) {
        UnplaceCollider(c);
        return;
    }
    SyncColliderShape(c);
    if (!c.shape) {
        UnplaceCollider(c);
        return;
    }
    const bool isMesh = col.kind() == Collider::Kind::Mesh;
    BodyState* body = FindBody(col.object());
    if (isMesh && body) {
        if (!c.warnedMeshOnBody)
            Log::Error("MeshCollider on '{}' is under a RigidBody: mesh colliders are static; it follows its "
                      "transform and is no part of the body (use box, sphere or capsule colliders on bodies)",
                      col.name());
        c.warnedMeshOnBody = true;
        // From here on the mesh takes the path without a body: a static object posed from its own
        // transform.
        body = nullptr;
    }
    // PlaceCollider does not compare the trigger flag: without a body its arguments stay the same
    // when the flag flips, and it would return early with the old flags.
    if (c.trigger != col.isTrigger) {
        UnplaceCollider(c);  // the placement and the flags depend on it
        c.trigger = col.isTrigger;
    }
    PlaceCollider(c, body, body && !c.trigger);
    c.wanted = true;

    // The material, copied so the contact callback never reads components.
    if (const PhysicsMaterial* m = col.material.get()) {
        c.staticFriction = m->staticFriction;
        c.dynamicFriction = m->dynamicFriction;
        c.bounciness = m->bounciness;
    } else {
        const PhysicsMaterial fallback;
        c.staticFriction = fallback.staticFriction;
        c.dynamicFriction = fallback.dynamicFriction;
        c.bounciness = fallback.bounciness;
    }

    if (!body) return;
    // Pose in the body object's (unscaled) frame.
    btTransform local;
    const Vec3 center = CenterOf(col);
    if (&col.object() == body->object) {
        // Computed without going through world space, so rounding in a moving body's pose cannot
        // alter the result and mark the compound dirty each step. Center (0, 1, 0) at scale 2
        // gives (0, 2, 0).
        local = btTransform(btQuaternion::getIdentity(), ToBt(center * col.transform().lossyScale()));
    } else {
        const Transform& ct = col.transform();
        const Transform& bt = body->object->transform();
        // The conjugate inverts a unit rotation. The body's scale is left out, as its Bullet
        // object has none.
        const Quat inv = glm::conjugate(bt.rotation());
        local = ToBt(inv * (ct.TransformPoint(center) - bt.position()), inv * ct.rotation());
    }
    if (!(local == c.childLocal)) {
        c.childLocal = local;
        // A follower needs no rebuild; SyncStandalonePose reads the new childLocal.
        if (c.inCompound) body->compoundDirty = true;
    }
}

void PhysicsScene::AddStandaloneToWorld(ColliderState& c) {
    // Bullet takes the group and mask when an object is added, so a new layer or collision table
    // means removing and adding again. Layer 3 becomes group bit 8.
    if (c.inWorld) world_->RemoveObject(c.object.get());
    const int layer = CheckedLayer(c.owner->object());
    c.layer = layer;
    c.tableVersion = tableVersion_;
    world_->AddObject(c.object.get(), static_cast<int>(1u << layer),
                               static_cast<int>(collidesWith_[static_cast<std::size_t>(layer)]));
    c.inWorld = true;
}

void PhysicsScene::SyncStandalonePose(ColliderState& c) {
    btTransform pose;
    if (c.body) {
        if (!c.body->Usable()) {  // its body is not simulated: neither is it
            if (c.inWorld) world_->RemoveObject(c.object.get());
            c.inWorld = false;
            return;
        }
        pose = c.body->ObjectPose() * c.childLocal;
    } else {
        const Transform& t = c.owner->transform();
        pose = ToBt(t.TransformPoint(CenterOf(*c.owner)), t.rotation());
    }
    const bool moved = !(pose == c.lastPose);
    // An object outside the world gets its pose even if unmoved, before it is added below and
    // Bullet works out its bounds.
    if (moved || !c.inWorld) {
        c.object->setWorldTransform(pose);
        c.object->setInterpolationWorldTransform(pose);
        c.lastPose = pose;
    }
    // Adding computes fresh bounds, so the single refresh is left for static objects that moved;
    // followers are kept awake and Bullet refreshes theirs.
    if (!c.inWorld || c.layer != CheckedLayer(c.owner->object()) || c.tableVersion != tableVersion_)
        AddStandaloneToWorld(c);
    else if (moved && !c.body)
        world_->updateSingleAabb(c.object.get());
}

}  // namespace engine::physics_detail
