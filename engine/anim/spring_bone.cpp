/*
 * Makes a chain of bones swing, lag and collide on top of the pose they were animated into. Each
 * Advance recovers that pose, takes its joint positions as targets, moves point masses in fixed
 * steps, then turns the bones toward the points. Point 0 is the chain's root, and there is one
 * more point than bones, for the tip. animated_ remembers each bone's own rotation and the one
 * written over it, so the effect can be taken off on the next frame or when disabled.
 */
#include "engine/anim/spring_bone.h"

#include <algorithm>

#include "engine/anim/animation_system.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine::anim {

namespace {
// damping and elasticity act once per step and are not scaled by time, so a different step changes
// how the chain moves.
constexpr float kStep = 1.0f / 60.0f;  // seconds per integration step
constexpr int kMaxStepsPerFrame = 6;   // a long frame drops the rest instead of spiralling
}  // namespace

void SpringBone::Enabled() {
    // Makes the next Advance place the points at rest on the animated pose instead of going on
    // from old positions.
    started_ = false;
    world().Subsystem<AnimationSystem>().Register(*this);
}

void SpringBone::Disabled() {
    PutBack();
    started_ = false;
    world().Subsystem<AnimationSystem>().Unregister(*this);
}

void SpringBone::Destroyed() {
    points_.clear();
    animated_.clear();
}

Vec3 SpringBone::RootPosition() const {
    const Transform* first = bones.empty() ? nullptr : bones.front().get();
    return first ? const_cast<Transform*>(first)->root().position() : transform().position();
}

// The bones show the animated pose again, unless something else (an
// animator) has written them since this effect did: then that is the pose.
void SpringBone::ReadAnimatedPose() {
    animated_.resize(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        Transform* t = bones[i].get();
        if (!t) continue;
        Animated& a = animated_[i];
        // written was read back from the transform, so an exact comparison shows whether it has
        // changed since. Without the restore, last frame's bend would be taken for animation and
        // pile up.
        if (a.wrote && t->localRotation() == a.written)
            t->SetLocalRotation(a.local);
        else
            a.local = t->localRotation();
        a.wrote = false;
    }
}

void SpringBone::PutBack() {
    for (std::size_t i = 0; i < animated_.size() && i < bones.size(); ++i) {
        Transform* t = bones[i].get();
        Animated& a = animated_[i];
        if (t && a.wrote && t->localRotation() == a.written) t->SetLocalRotation(a.local);
        a.wrote = false;
    }
}

// Where the animated pose puts each joint: [0] the chain's root, then each
// later bone, then the end.
void SpringBone::Targets(std::vector<Vec3>& out) const {
    out.clear();
    for (const Ref<Transform>& b : bones) out.push_back(b ? b->position() : Vec3{0, 0, 0});
    const Transform* last = bones.back().get();
    Vec3 end = endOffset;
    // Without an endOffset, the last bone's own local offset is used again, so the tip continues
    // the chain by one more segment.
    if (end == Vec3{0, 0, 0}) end = last ? last->localPosition() : Vec3{0, -0.1f, 0};
    out.push_back(last ? last->TransformPoint(end) : out.back());
}

void SpringBone::Step(float h, const std::vector<Vec3>& targets) {
    float keep = 1 - Clamp01(damping);
    float pull = Clamp01(elasticity);
    // Allowed distance from the animated shape, in bone lengths: 0 at stiffness 1, 1 at 0.5.
    // Stiffness 0.75 and a length of 0.2 allow 0.5 * 0.2 = 0.1.
    float stray = (1 - Clamp01(stiffness)) * 2;
    points_[0].position = targets[0];
    for (std::size_t k = 1; k < points_.size(); ++k) {
        Mass& p = points_[k];
        p.length = Distance(targets[k], targets[k - 1]);
        Vec3 motion = p.position - p.previous;
        // The corrections further down move position but not previous, so they carry over into the
        // next step's motion.
        p.previous = p.position;
        p.position += motion * keep + gravity * (h * h);
        // Where the animated shape of the chain puts this joint, hung from
        // the joint before it as it is now.
        Vec3 shape = points_[k - 1].position + (targets[k] - targets[k - 1]);
        p.position += (shape - p.position) * pull;
        if (stiffness > 0) {
            Vec3 off = p.position - shape;
            float most = stray * p.length;
            if (Magnitude(off) > most) p.position = shape + ClampMagnitude(off, most);
        }
        for (const Collider& c : colliders) {
            if (!c.centre) continue;
            Vec3 centre = c.centre->position();
            Vec3 d = p.position - centre;
            float r = radius + c.radius;
            float m = Magnitude(d);
            if (m < r && m > 1e-6f) p.position = centre + d * (r / m);
        }
        const Vec3& before = points_[k - 1].position;
        Vec3 along = p.position - before;
        float m = Magnitude(along);
        // The length is restored last, so neither the pull nor a collider's push can leave the
        // bone stretched.
        p.position = m > 1e-6f ? before + along * (p.length / m) : targets[k];
    }
}

void SpringBone::Pose(const std::vector<Vec3>& targets) {
    float w = Clamp01(blendWeight);
    for (std::size_t k = 0; k < bones.size(); ++k) {
        Transform* t = bones[k].get();
        if (!t) continue;
        // Read only now because turning an earlier bone has moved the joints after it; the loop
        // must run from root to tip.
        Vec3 from = t->position();
        Vec3 current = k + 1 < bones.size() && bones[k + 1] ? bones[k + 1]->position() : Vec3{0, 0, 0};
        if (k + 1 >= bones.size() || !bones[k + 1]) {
            Vec3 end = endOffset == Vec3{0, 0, 0} ? t->localPosition() : endOffset;
            current = t->TransformPoint(end);
        }
        Vec3 goal = Lerp(targets[k + 1], points_[k + 1].position, w);
        Vec3 a = current - from, b = goal - from;
        // A direction of no length gives no rotation to compute; the bone keeps its animated pose
        // and wrote stays false.
        if (Magnitude(a) < 1e-6f || Magnitude(b) < 1e-6f) continue;
        t->SetRotation(rotation::FromTo(a, b) * t->rotation());
        animated_[k].written = t->localRotation();
        animated_[k].wrote = true;
    }
}

void SpringBone::Advance(float dt) {
    if (bones.empty()) return;
    // Must come before Targets, which would otherwise measure the chain as bent last frame.
    ReadAnimatedPose();
    std::vector<Vec3> targets;
    Targets(targets);
    Vec3 root = RootPosition();
    if (!started_ || points_.size() != targets.size()) {
        points_.assign(targets.size(), {});
        for (std::size_t k = 0; k < targets.size(); ++k) points_[k].position = points_[k].previous = targets[k];
        lastRoot_ = root;
        accumulator_ = 0;
        started_ = true;
    }
    // The root object's own travel is carried along, as if the air moved with the rider.
    Vec3 carried = (root - lastRoot_) * Clamp01(inert);
    lastRoot_ = root;
    for (std::size_t k = 1; k < points_.size(); ++k) {
        // Shifting both points alike leaves their difference, the velocity, unchanged.
        points_[k].position += carried;
        points_[k].previous += carried;
    }
    accumulator_ += std::max(dt, 0.0f);
    int steps = 0;
    // From an empty accumulator, a frame of 1/30 s runs 2 steps; one of 0.5 s is due 30, runs 6
    // and loses the rest. A very short frame may run none and pose from the points as they are.
    while (accumulator_ >= kStep && steps < kMaxStepsPerFrame) {
        Step(kStep, targets);
        accumulator_ -= kStep;
        ++steps;
    }
    if (steps == kMaxStepsPerFrame) accumulator_ = 0;
    Pose(targets);
}

}  // namespace engine::anim
