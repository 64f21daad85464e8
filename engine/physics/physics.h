// Rigid-body physics: bodies, colliders, materials, joints, rays, triggers and
// the layer table that says which layers collide.
//
// One PhysicsWorld per World, made on first use. It runs once per fixed step
// in the Physics stage of the frame:
//   1. picks up what changed since the last step: new and removed bodies,
//      colliders and joints, enabled switches, kinematic switches, layers,
//      the layer table, shapes, materials, kinematic bodies' transforms,
//      static colliders' transforms, teleports and physics moves;
//   2. simulates exactly one fixed step;
//   3. writes the world pose of every dynamic body back into its transform,
//      applies linear and angular drag and caps the angular speed;
//   4. tells behaviours about trigger entry and exit and new collisions, in
//      the order the colliders were created.
//
// Ownership of poses: a dynamic body's world pose belongs to physics (moving
// its parent does not drag it; writing its transform teleports it). A
// kinematic body follows its transform and reports zero velocity.
//
// Layers: a collider that is part of a body collides as its body's object's
// layer; a static collider or a trigger collides as its own object's layer.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "engine/core/core.h"
#include "engine/graphics/graphics.h"

namespace engine {

class Collider;
class RigidBody;
class PhysicsWorld;

namespace physics_detail {
struct BodyState;
struct ColliderState;
struct JointState;
class PhysicsScene;
}  // namespace physics_detail

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// How AddForce and AddTorque treat their argument (m = mass, dt = fixed step).
enum class ForceMode {
    Force,           // N (N·m for torque), over the next step: Δv = F / m · dt
    Impulse,         // N·s, at once: Δv = J / m
    VelocityChange,  // m/s (rad/s for torque), at once, mass ignored
    Acceleration,    // m/s² (rad/s²), over the next step, mass ignored: Δv = a · dt
};

// Surface response, shared between colliders. Edits reach every collider
// that uses it at the next step. Two touching surfaces use the average of
// their frictions and of their bounciness.
struct PhysicsMaterial {
    float staticFriction = 0.6f;   // holds surfaces that do not slide against each other
    float dynamicFriction = 0.6f;  // brakes sliding surfaces
    float bounciness = 0.0f;       // [0, 1]: 0 stops dead, 1 bounces back at full speed
};

// A new contact, passed to Collided on both sides. Transient: do not keep it.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    RigidBody* rigidBody = nullptr;  // the other's body, null for a static collider
    SceneObject* object = nullptr;   // the other's object
    Vec3 impulse{0};           // N·s the contact gave this side during the step
    Vec3 relativeVelocity{0};  // m/s, this side's velocity minus the other's at the contact, before the step
    Vec3 point{0};             // world position of the contact (mean of its points)
    Vec3 normal{0};            // unit, points from the other toward this side
};

// What a ray found.
struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};      // unit, surface normal facing the ray
    float distance = 0;  // world units from the ray's origin
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;  // the collider's body, null for a static collider
};

enum class TriggerQuery { Ignore, Include };

// ---------------------------------------------------------------- bodies

// Puts an object under physics. Its settings are plain fields, read every
// step; the setters are the same as writing the field.
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float mass = 1.0f;                // kg, > 0
    float drag = 0.0f;                // 1/s: each step v ← v / (1 + drag·dt)
    float angularDrag = 0.05f;        // 1/s: each step ω ← ω / (1 + angularDrag·dt)
    bool isKinematic = false;         // follows its transform, pushes but is never pushed
    bool useGravity = true;
    float maxAngularVelocity = 7.0f;  // rad/s; 0 means physics never spins the body
    // Rotation about these world axes is left alone by physics.
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    void SetMass(float kg) { mass = kg; }
    void SetDrag(float perSecond) { drag = perSecond; }
    void SetAngularDrag(float perSecond) { angularDrag = perSecond; }
    // Switching to dynamic starts the body at rest.
    void SetKinematic(bool kinematic) { isKinematic = kinematic; }
    void SetUseGravity(bool use) { useGravity = use; }
    void SetMaxAngularVelocity(float radiansPerSecond) { maxAngularVelocity = radiansPerSecond; }
    void FreezeRotation(bool x, bool y, bool z);

    // Local point the body turns about. By default the volume-weighted centre
    // of its colliders; SetCenterOfMass fixes it, ResetCenterOfMass goes back.
    Vec3 centerOfMass() const;
    void SetCenterOfMass(const Vec3& local);
    void ResetCenterOfMass();

    // m/s and rad/s in world axes; always zero for a kinematic body.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& metresPerSecond);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& radiansPerSecond);

    // Forces add up until the next step. Dropped on a kinematic body.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // force in the body's own axes.
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // Physics moves: the body is placed there at the next step. A dynamic
    // body keeps its velocity; a kinematic one sweeps there and pushes what
    // is in the way.
    void MovePosition(const Vec3& worldPosition);
    void MoveRotation(const Quat& worldRotation);

    // The body's world pose as physics has it (its object's origin).
    Vec3 position() const;
    Quat rotation() const;

    void WakeUp();
    bool IsSleeping() const;

private:
    friend class physics_detail::PhysicsScene;
    physics_detail::PhysicsScene* scene_;
    physics_detail::BodyState* state_;
};

// ---------------------------------------------------------------- colliders

// A shape on an object. It joins the RigidBody of its own object, else the
// nearest one on a parent; with none it is static and follows its transform.
// The object's lossy scale applies to the shape.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;  // reports TriggerEntered/TriggerLeft, never pushes
    std::shared_ptr<PhysicsMaterial> material;  // null: the default material

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // The body this collider moves with, as of the last step (null: static).
    RigidBody* attachedRigidBody() const;

    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind() const { return kind_; }

protected:
    explicit Collider(Kind kind);

private:
    friend class physics_detail::PhysicsScene;
    Kind kind_;
    bool enabled_ = true;
    physics_detail::PhysicsScene* scene_;
    physics_detail::ColliderState* state_;
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    explicit BoxCollider(Vec3 boxSize, Vec3 boxCenter = Vec3(0))
        : Collider(Kind::Box), center(boxCenter), size(boxSize) {}
    Vec3 center{0};  // local
    Vec3 size{1};    // local, full edge lengths
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    explicit SphereCollider(float sphereRadius, Vec3 sphereCenter = Vec3(0))
        : Collider(Kind::Sphere), center(sphereCenter), radius(sphereRadius) {}
    Vec3 center{0};  // local
    float radius = 0.5f;  // local units
};

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    CapsuleCollider(float capsuleRadius, float capsuleHeight, int axis = 1, Vec3 capsuleCenter = Vec3(0))
        : Collider(Kind::Capsule), center(capsuleCenter), radius(capsuleRadius),
          height(capsuleHeight), direction(axis) {}
    Vec3 center{0};       // local
    float radius = 0.5f;  // local units
    float height = 2.0f;  // local units, end to end, caps included
    int direction = 1;    // the long axis: 0 = x, 1 = y, 2 = z
};

// A static triangle mesh (the course ribbon, ramps). Never part of a body:
// it follows its object's transform like any static collider. Editing the
// mesh and bumping its version rebuilds the collider at the next step.
class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(Kind::Mesh) {}
    explicit MeshCollider(std::shared_ptr<Mesh> m) : Collider(Kind::Mesh), mesh(std::move(m)) {}
    std::shared_ptr<Mesh> mesh;  // null: the mesh of the object's MeshHolder
};

// ---------------------------------------------------------------- joints

// Ties this object's body to connectedBody (null: to the world) at anchor,
// letting it twist about axis and swing about swingAxis and about
// axis × swingAxis within limits. The rest pose is the pose of the two bodies
// when the joint is first built. The two joined bodies do not collide.
class CharacterJoint : public Component {
public:
    CharacterJoint();
    ~CharacterJoint() override;

    Ref<RigidBody> connectedBody;
    Vec3 anchor{0};          // this body's local space
    Vec3 axis{1, 0, 0};      // twist axis, this body's local space
    Vec3 swingAxis{0, 1, 0}; // this body's local space
    float lowTwistLimit = -20.0f;   // degrees, <= highTwistLimit
    float highTwistLimit = 70.0f;   // degrees
    float swing1Limit = 40.0f;      // degrees about swingAxis, [0, 89]
    float swing2Limit = 40.0f;      // degrees about axis × swingAxis, [0, 180)

private:
    friend class physics_detail::PhysicsScene;
    physics_detail::PhysicsScene* scene_;
    physics_detail::JointState* state_;
};

// ---------------------------------------------------------------- the world

class PhysicsWorld : public WorldSubsystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current world's physics (made on first use).
    static PhysicsWorld& Current();

    Vec3 gravity() const;  // m/s²
    void SetGravity(const Vec3& metresPerSecondSquared);
    int solverIterations() const;
    void SetSolverIterations(int iterations);

    // Layers 0..31. Every layer collides with every layer until told not to;
    // a layer may stop colliding with itself. Takes effect at the next step.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // The closest collider on a layer in layerMask along the ray, within
    // maxDistance (world units). Triggers are skipped unless asked for.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = std::numeric_limits<float>::infinity(),
                 std::uint32_t layerMask = kAllLayers, RaycastHit* hit = nullptr,
                 TriggerQuery triggers = TriggerQuery::Ignore);

    // One fixed step of dt seconds (the Physics stage calls it).
    void Step(float dt);

    physics_detail::PhysicsScene& scene() { return *scene_; }

private:
    World& world_;
    int hook_;
    std::unique_ptr<physics_detail::PhysicsScene> scene_;
};

}  // namespace engine
