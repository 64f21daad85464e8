// Where a scene object is: its local pose relative to its parent, and the
// hierarchy of parents and children. World poses are computed from the chain
// of parents when first read and kept until this transform or a parent
// changes (a change marks the transform and everything under it stale).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace engine {

class SceneObject;

class Transform : public Tracked {
public:
    explicit Transform(SceneObject& owner) : object_(&owner) {}

    SceneObject& object() const { return *object_; }

    // ------------------------------------------------------ local pose
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return rotation::ToEuler(localRotation_); }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        Changed();
    }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        Changed();
    }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        Changed();
    }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(rotation::Euler(degrees)); }

    // ------------------------------------------------------ world pose
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation::ToEuler(rotation()); }
    // The product of the scales down the chain of parents (rotation ignored).
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(rotation::Euler(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    // The world-to-local frame of this transform's children: what writing a
    // child's world pose needs from its parent. Computed once, it serves any
    // number of writes to children (physics writes every body each step),
    // as long as this transform and its parents do not move in between.
    struct ChildFrame {
        Mat4 worldToLocal{1.0f};
        Quat inverseRotation{1, 0, 0, 0};
    };
    ChildFrame FrameForChildren() const;
    // SetPositionAndRotation with the parent's frame given (the same numbers).
    void SetPositionAndRotation(const Vec3& p, const Quat& q, const ChildFrame& parentFrame);

    // Unit directions of the local axes in world space.
    Vec3 right() const { return rotation() * vec3::right; }
    Vec3 up() const { return rotation() * vec3::up; }
    Vec3 forward() const { return rotation() * vec3::forward; }

    // Local-to-world matrix (translation, rotation, scale down the chain).
    Mat4 LocalToWorld() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const;

    // Moves by offset in world axes.
    void Translate(const Vec3& offset) { SetPosition(position() + offset); }
    // Turns by Euler degrees about the local axes.
    void Rotate(const Vec3& eulerDegrees);
    // Turns about the world axis through point by angleDegrees (position and rotation).
    void RotateAround(const Vec3& point, const Vec3& axis, float angleDegrees);
    // Turns so that forward points at target, with up as close to worldUp as possible.
    void LookAt(const Vec3& target, const Vec3& worldUp = vec3::up);

    // ------------------------------------------------------ hierarchy
    Transform* parent() const { return parent_; }
    // Re-parents (null: to the root). keepWorldPose keeps the world position,
    // rotation and (as far as it can) scale; otherwise the local pose is kept.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    // The first descendant (depth first) whose object has this name.
    Transform* Find(std::string_view name) const;
    Transform& root();
    bool IsChildOf(const Transform& other) const;

private:
    friend class SceneObject;
    friend class World;
    // What is kept of the world pose; a set bit is stale. A stale bit of a
    // transform is stale in everything under it too.
    enum : std::uint8_t {
        kStaleMatrix = 1,
        kStaleInverse = 2,
        kStaleRotation = 4,
        kStaleScale = 8,
        kStaleAll = 15,
    };
    // The local pose or the parent changed: marks this and its subtree stale.
    void Changed() {
        if (stale_ != kStaleAll) MarkStale();
    }
    void MarkStale();
    const Mat4& WorldMatrix() const;
    const Mat4& WorldInverse() const;
    const Quat& WorldRotation() const;

    SceneObject* object_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable std::uint8_t stale_ = kStaleAll;
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1, 1, 1};
    mutable Mat4 world_{1.0f};
    mutable Mat4 worldInverse_{1.0f};
};

}  // namespace engine
