/*
 * Turns local poses into world poses and back, and keeps the links between parents and children.
 * Writers change the local fields and call Changed, which marks the cached world values of the
 * subtree stale; readers climb to the parent, refresh it first and then cache their own product.
 * World setters convert their argument into the parent's frame, so only the local pose is ever
 * stored as given. Re-parenting ends by telling the scene object, whose active state depends on
 * its parent.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace engine {

// The descent stops at a child that is already fully stale. That is enough because refreshing a
// cached value of a child also refreshes one in its parent, so nothing below a fully stale
// transform is fresh.
void Transform::MarkStale() {
    stale_ = kStaleAll;
    for (Transform* child : children_) child->Changed();
}

const Mat4& Transform::WorldMatrix() const {
    if (stale_ & kStaleMatrix) {
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->WorldMatrix() * local : local;
        stale_ &= static_cast<std::uint8_t>(~kStaleMatrix);
    }
    return world_;
}

const Mat4& Transform::WorldInverse() const {
    if (stale_ & kStaleInverse) {
        worldInverse_ = glm::inverse(WorldMatrix());
        stale_ &= static_cast<std::uint8_t>(~kStaleInverse);
    }
    return worldInverse_;
}

const Quat& Transform::WorldRotation() const {
    if (stale_ & kStaleRotation) {
        worldRotation_ = parent_ ? glm::normalize(parent_->WorldRotation() * localRotation_) : localRotation_;
        stale_ &= static_cast<std::uint8_t>(~kStaleRotation);
    }
    return worldRotation_;
}

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const { return WorldRotation(); }

Vec3 Transform::lossyScale() const {
    if (stale_ & kStaleScale) {
        worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
        stale_ &= static_cast<std::uint8_t>(~kStaleScale);
    }
    return worldScale_;
}

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Changed();
}

void Transform::SetRotation(const Quat& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    Changed();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Transform::ChildFrame Transform::FrameForChildren() const {
    return {WorldInverse(), glm::inverse(rotation())};
}

// The frame must come from this transform's current parent; a root ignores it. Both fields are
// written before a single Changed, so the subtree is marked once.
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q, const ChildFrame& parentFrame) {
    if (!parent_) {
        SetPositionAndRotation(p, q);
        return;
    }
    localPosition_ = Vec3(parentFrame.worldToLocal * Vec4(p, 1.0f));
    localRotation_ = glm::normalize(parentFrame.inverseRotation * q);
    Changed();
}

Mat4 Transform::LocalToWorld() const { return WorldMatrix(); }

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(WorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(WorldInverse() * Vec4(world, 1.0f));
}

Vec3 Transform::InverseTransformDirection(const Vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::Rotate(const Vec3& eulerDegrees) {
    SetLocalRotation(localRotation_ * rotation::Euler(eulerDegrees));
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float angleDegrees) {
    Quat turn = rotation::AngleAxis(angleDegrees, axis);
    // Turns the offset from the point: half a turn about the up axis through (1,0,0) takes the
    // origin to (2,0,0).
    SetPosition(point + turn * (position() - point));
    SetRotation(turn * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 dir = target - position();
    // Closer than 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(rotation::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    assert((!parent || !parent->IsChildOf(*this)) &&
           "SetParent would make a cycle: a transform cannot become a child of its own child");
    // Read before the links change, while the old parent still defines the world pose.
    Vec3 p = position();
    Quat q = rotation();
    Vec3 s = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    Changed();
    if (keepWorldPose) {
        SetPosition(p);
        SetRotation(q);
        // Divides out the new parent's scale per axis: world 2 under a parent of 4 gives local
        // 0.5. An axis where the parent's scale is 0 takes the world value itself.
        Vec3 ps = parent_ ? parent_->lossyScale() : vec3::one;
        localScale_ = Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                           ps.z != 0 ? s.z / ps.z : s.z);
        Changed();
    }
    object_->ParentChanged();
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->object().name == name) return c;
        if (Transform* t = c->Find(name)) return t;
    }
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Counts a transform as its own child, so the assert in SetParent also refuses a transform as its
// own parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace engine
