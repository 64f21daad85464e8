// The physics module's private side: the Bullet world and what each body,
// collider and joint has in it. Nothing outside engine/physics includes this.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include "engine/physics/mesh_bake.h"
#include "engine/physics/physics.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }
// A move by v without a turn.
inline btTransform Shift(const Vec3& v) { return btTransform(btQuaternion::getIdentity(), ToBt(v)); }

// Which of our states a Bullet collision object stands for (its user index).
enum ObjectTag : int { kTagBody = 1, kTagCollider = 2 };

// The shape a collider was built from, in world units (scale applied).
struct ShapeParams {
    Collider::Kind kind = Collider::Kind::Box;
    Vec3 dims{0};                 // box: half extents; sphere: (r, 0, 0); capsule: (r, height, axis)
    const Mesh* mesh = nullptr;   // mesh colliders
    std::uint64_t meshVersion = 0;
    Vec3 meshScale{1};
    friend bool operator==(const ShapeParams&, const ShapeParams&) = default;
};

// Bullet's world, which also frees the predictive contacts of its last step
// when it goes (Bullet's own world frees them only at the next step's start,
// so a world destroyed after stepping fast bodies would leak them).
//
// The bodies stepped outside it (PhysicsScene::FreeStep) keep their place in
// its broadphase, bounds updated in the same order as before, and its lists
// keep the order they would have with those bodies in them: the broadphase
// tree, its pair counts and cleanup, and the order of the lists (Bullet
// removes by moving the last object into the gap) decide the order of pairs,
// islands and solver rows, so leaving any of it out would change how the
// other bodies move. What the outside bodies no longer cost is islands,
// solver setup and Bullet's own passes over them.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    ~DynamicsWorld() override { releasePredictiveContacts(); }

    void AddBody(btRigidBody* body, int group, int mask) {
        addRigidBody(body, group, mask);
        Listed(body, true, !body->isStaticObject());
    }
    void RemoveBody(btRigidBody* body) {
        removeRigidBody(body);
        Unlisted(body);
    }
    void AddObject(btCollisionObject* object, int group, int mask) {
        addCollisionObject(object, group, mask);
        Listed(object, true, false);
    }
    void RemoveObject(btCollisionObject* object) {
        removeCollisionObject(object);
        Unlisted(object);
    }
    // A body stepped outside the world takes and leaves its place in the
    // lists and in the broadphase, as addRigidBody and removeRigidBody do.
    void AddOutside(btRigidBody* body, int group, int mask) {
        Listed(body, false, !body->isStaticObject());
        btVector3 lo, hi;
        body->getCollisionShape()->getAabb(body->getWorldTransform(), lo, hi);
        body->setBroadphaseHandle(getBroadphase()->createProxy(lo, hi, body->getCollisionShape()->getShapeType(), body,
                                                               group, mask, m_dispatcher1));
    }
    void RemoveOutside(btRigidBody* body) {
        if (btBroadphaseProxy* proxy = body->getBroadphaseHandle()) {
            getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, m_dispatcher1);
            getBroadphase()->destroyProxy(proxy, m_dispatcher1);
            body->setBroadphaseHandle(nullptr);
        }
        Unlisted(body);
    }

    // Bounds of every active object, the outside bodies among them, in list order.
    void updateAabbs() override {
        if (outside_ == 0) return btDiscreteDynamicsWorld::updateAabbs();
        for (const Entry& e : objects_)
            if (m_forceUpdateAllAabbs || e.object->isActive()) updateSingleAabb(e.object);
    }

    // Puts Bullet's lists in the order they would have with the outside
    // bodies in them (before a step: Bullet reads them only then).
    void RestoreOrder() {
        if (!reordered_) return;
        reordered_ = false;
        btCollisionObjectArray& objects = getCollisionObjectArray();
        objects.resize(0);
        for (const Entry& e : objects_)
            if (e.inside) {
                e.object->setWorldArrayIndex(objects.size());
                objects.push_back(e.object);
            }
        m_nonStaticRigidBodies.resize(0);
        for (const Entry& e : moving_)
            if (e.inside) m_nonStaticRigidBodies.push_back(static_cast<btRigidBody*>(e.object));
    }

private:
    struct Entry {
        btCollisionObject* object;
        bool inside;
    };
    static void SwapRemove(std::vector<Entry>& list, const btCollisionObject* object) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].object == object) {
                std::swap(list[i], list.back());
                list.pop_back();
                return;
            }
    }
    void Listed(btCollisionObject* object, bool inside, bool moving) {
        objects_.push_back({object, inside});
        if (moving) moving_.push_back({object, inside});
        if (!inside) ++outside_;
        reordered_ = outside_ > 0;
    }
    void Unlisted(btCollisionObject* object) {
        for (const Entry& e : objects_)
            if (e.object == object && !e.inside) --outside_;
        SwapRemove(objects_, object);
        SwapRemove(moving_, object);
        reordered_ = reordered_ || outside_ > 0;
    }
    std::vector<Entry> objects_;  // Bullet's collision objects, with the outside bodies
    std::vector<Entry> moving_;   // its non-static rigid bodies, the same
    int outside_ = 0;
    bool reordered_ = false;
};

struct BodyState;

struct ColliderState {
    Collider* owner = nullptr;  // null once the component is destroyed
    std::uint64_t serial = 0;   // creation order: stable iteration and pair keys
    // Shape
    std::shared_ptr<btCollisionShape> shape;  // a mesh collider's is its bake's
    std::shared_ptr<const BakedMesh> mesh;
    ShapeParams params;
    float volume = 0;  // m³, for the body's mass split
    // Placement: part of a body's compound, or an object of its own.
    BodyState* body = nullptr;      // the body it moves with (compound member or follower)
    bool inCompound = false;
    bool placed = false;
    btTransform childLocal = btTransform::getIdentity();  // pose in the body object's frame
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
    bool inWorld = false;
    int layer = -1;
    int tableVersion = -1;
    btTransform lastPose = btTransform::getIdentity();
    bool trigger = false;
    // Material, copied every step so the contact callback never reads components.
    float staticFriction = 0.6f;
    float dynamicFriction = 0.6f;
    float bounciness = 0.0f;
    bool wanted = false;  // enabled, active and with a usable shape
    bool warnedMeshOnBody = false;
    bool warnedShape = false;
};

struct BodyState {
    RigidBody* owner = nullptr;  // null once the component is destroyed
    std::uint64_t serial = 0;
    SceneObject* object = nullptr;  // known from the first step on
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderState*> children;  // compound members in child-index order
    bool compoundDirty = true;
    bool inWorld = false;  // in Bullet's world
    // Stepped by our layer instead of Bullet (FreeStep): a body that nothing
    // can touch and that hears no contact (no collider, no joint) needs no
    // collision detection, broadphase, islands or solver rows.
    bool free = false;
    int attachedColliders = 0;  // placed colliders moving with it (compound members and followers)
    bool jointed = false;       // a joint names it, as its own body or as the connected one
    bool duplicate = false;  // a second RigidBody on the same object: ignored
    // What Bullet was last given.
    bool kinematic = false;
    float mass = -1;  // kg, -1 until first given
    bool gravity = true;
    int layer = -1;
    int tableVersion = -1;
    bool hadShapes = false;
    btVector3 angularFactor{1, 1, 1};
    int spinKey = -1;  // SpinKey of the settings that gave angularFactor
    btVector3 inertiaPerKg{0.1f, 0.1f, 0.1f};  // m²
    Vec3 com{0};  // centre of mass in the object's unscaled frame, world units
    std::optional<Vec3> fixedCom;  // set by SetCenterOfMass (object-local units)
    // The local pose we last wrote into the transform: anything else is a teleport.
    Vec3 writtenLocalPosition{0};
    Quat writtenLocalRotation{1, 0, 0, 0};
    // Waiting for the next step.
    std::optional<Vec3> movePosition;
    std::optional<Quat> moveRotation;
    // Velocities and forces given since the last step, applied after any
    // kinematic switch (so a body made dynamic and thrown keeps the throw).
    std::optional<Vec3> setVelocity;         // m/s
    std::optional<Vec3> setAngularVelocity;  // rad/s
    Vec3 force{0};                  // N
    Vec3 acceleration{0};           // m/s²
    Vec3 impulse{0};                // N·s
    Vec3 velocityChange{0};         // m/s
    Vec3 torque{0};                 // N·m
    Vec3 angularAcceleration{0};    // rad/s²
    Vec3 angularImpulse{0};         // N·m·s
    Vec3 angularVelocityChange{0};  // rad/s
    bool motionPending = false;     // any of the above given since the last step
    // Before the step, for collision reports.
    btVector3 stepVelocity{0, 0, 0};
    btVector3 stepAngularVelocity{0, 0, 0};
    btVector3 stepCenter{0, 0, 0};
    bool warnedMass = false;

    // The pose of the body's object origin.
    btTransform ObjectPose() const {
        return body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -ToBt(com));
    }
    // ObjectPose's origin and basis without the product when the centre of
    // mass is the origin (the splinters'). See UnshiftedExactly.
    void ObjectOriginAndBasis(btVector3& origin, btMatrix3x3& basis) const {
        const btTransform& pose = body->getWorldTransform();
        if (UnshiftedExactly(pose, com)) {
            origin = pose.getOrigin();
            basis = pose.getBasis();
            return;
        }
        const btTransform product = ObjectPose();
        origin = product.getOrigin();
        basis = product.getBasis();
    }
    // Whether pose times a shift by a zero `shift` (of either sign) gives
    // pose back to the last bit. Every element of the product is the element
    // plus products by 0 and 1, which are exact; the sums give the element
    // back unless it is -0 (-0 + +0 is +0) or a product is inf * 0.
    static bool UnshiftedExactly(const btTransform& pose, const Vec3& shift) {
        if (shift.x != 0 || shift.y != 0 || shift.z != 0) return false;
        // The transform is three basis rows and the origin, four floats each
        // (the fourth unused).
        std::uint32_t bits[16];
        static_assert(sizeof(btTransform) == sizeof bits);
        std::memcpy(bits, static_cast<const void*>(&pose), sizeof bits);
        std::uint32_t odd[4] = {0, 0, 0, 0};  // per lane: -0, or an exponent of all ones (inf, NaN)
        for (int row = 0; row < 4; ++row)
            for (int lane = 0; lane < 4; ++lane) {
                const std::uint32_t u = bits[row * 4 + lane];
                odd[lane] |= static_cast<std::uint32_t>(u == 0x80000000u) |
                             static_cast<std::uint32_t>((u & 0x7f800000u) == 0x7f800000u);
            }
        return (odd[0] | odd[1] | odd[2]) == 0;
    }
    bool Simulated() const { return inWorld || free; }
    bool Usable() const { return owner && !duplicate && body && Simulated(); }
    // Bullet's world is needed only for what can meet something or is joined to something.
    bool NeedsBullet() const { return attachedColliders > 0 || jointed; }
};

struct JointState {
    CharacterJoint* owner = nullptr;
    std::uint64_t serial = 0;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    BodyState* self = nullptr;       // the body the joint is on
    BodyState* connected = nullptr;  // null: the world
    bool inWorld = false;
    bool framesKnown = false;
    bool broken = false;             // its connected body is gone
    std::uint64_t builtConnectedSerial = 0;  // 0: built to the world
    btTransform frameInSelf;       // joint frame in self's object frame
    btTransform frameInConnected;  // in connected's object frame, or in the world
    Vec3 builtComSelf{0}, builtComConnected{0};
    std::array<float, 4> builtLimits{};
};

// A touching pair of colliders after a step, keyed by creation order.
struct ContactPair {
    std::uint64_t lo = 0, hi = 0;
    Ref<Collider> a, b;  // a has serial lo
    bool trigger = false;
};

// A manifold's contact between two colliders after a step, summed over its points.
struct FoundContact {
    std::uint64_t lo, hi;
    ColliderState* a;
    ColliderState* b;
    btVector3 impulseOnA{0, 0, 0};
    btVector3 normalOnA{0, 0, 0};
    btVector3 pointSum{0, 0, 0};
    int points = 0;
};

class PhysicsScene {
public:
    PhysicsScene();
    ~PhysicsScene();

    // ---------------------------------------------------- registration (component constructors/destructors)
    BodyState& AddBody(RigidBody& owner);
    ColliderState& AddCollider(Collider& owner);
    JointState& AddJoint(CharacterJoint& owner);
    void BodyGone(BodyState& state);
    void ColliderGone(ColliderState& state);
    void JointGone(JointState& state);

    // ---------------------------------------------------- the step
    void Step(float dt);
    // Everything that happens before the simulation: builds and removes
    // Bullet objects and pushes poses and settings. Rays call it when bodies
    // or colliders were added or removed, so they see new colliders at once.
    void Prepare();
    // The simulation alone: Bullet's step and the bodies stepped outside it.
    void Simulate(float dt);
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, RaycastHit* hit,
                 TriggerQuery triggers);

    // ---------------------------------------------------- settings
    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);
    int solverIterations() const;
    void SetSolverIterations(int iterations);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    std::uint32_t LayerMask(int layer) const { return collidesWith_[static_cast<std::size_t>(layer)]; }

    btDiscreteDynamicsWorld& bullet() { return *world_; }
    // The collider a contact or ray hit on this object means (childIndex is
    // the compound child for a body), or null.
    static ColliderState* ColliderOf(const btCollisionObject* object, int childIndex);

private:
    // structure
    void Prune();
    void RemoveCollider(ColliderState& c);
    void RemoveBody(BodyState& b);
    void RemoveJointConstraint(JointState& j, bool destroy);
    void DetachJointsOf(const BodyState& b);
    void SyncBodyExistence(BodyState& b);
    void SyncCollider(ColliderState& c);
    void SyncColliderShape(ColliderState& c);
    void PlaceCollider(ColliderState& c, BodyState* body, bool inCompound);
    void RebuildCompound(BodyState& b);
    void UseShape(BodyState& b, btCollisionShape* shape);
    void SyncBodySettings(BodyState& b);
    void ApplyPendingMotion(BodyState& b);
    void UnplaceCollider(ColliderState& c);
    void AddStandaloneToWorld(ColliderState& c);
    void SyncBodyPose(BodyState& b);
    void SyncStandalonePose(ColliderState& c);
    void SyncJoint(JointState& j);
    void AddBodyToWorld(BodyState& b);
    void LeaveWorld(BodyState& b);
    void MarkBulletNeeds();
    void FreeStepBegin(BodyState& b, float dt);
    void FreeStepEnd(BodyState& b, float dt);
    BodyState* FindBody(const SceneObject& object) const;
    // after the step
    // The frame of the parent last written through, kept while no written
    // transform has children (only then could it have moved).
    struct ParentFrameCache {
        const Transform* parent = nullptr;
        Transform::ChildFrame frame;
    };
    void WriteBack(BodyState& b, float dt, ParentFrameCache& cache);
    void ReportContacts();

    // Bullet, destroyed in reverse order.
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<DynamicsWorld> world_;

    std::vector<std::unique_ptr<BodyState>> bodies_;  // creation order
    std::vector<std::unique_ptr<ColliderState>> colliders_;
    std::vector<std::unique_ptr<JointState>> joints_;
    std::unordered_map<const SceneObject*, BodyState*> bodyOf_;  // lookups only, never iterated
    std::uint64_t nextSerial_ = 1;
    bool structureDirty_ = true;
    bool anyGone_ = false;
    bool dispatching_ = false;

    Vec3 gravity_{0, -9.81f, 0};
    std::array<std::uint32_t, kLayerCount> collidesWith_;
    int tableVersion_ = 0;

    std::vector<ContactPair> touching_;  // sorted by (lo, hi)
    // ReportContacts' lists, kept for their capacity.
    std::vector<FoundContact> found_, merged_;
    std::vector<ContactPair> spareTouching_;
    bool warnedLayer_ = false;

public:
    // A layer number made safe for bit shifts (an object with a bad layer collides as layer 0).
    int CheckedLayer(const SceneObject& object) {
        return object.layer >= 0 && object.layer < kLayerCount ? object.layer : BadLayer(object);
    }

private:
    int BadLayer(const SceneObject& object);  // says so once; layer 0
};

}  // namespace engine::physics_detail
