#include "engine/anim/bone_stimulation.h"

#include <cmath>
#include <cstdint>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine::anim {

namespace {

// A smooth wobble in [-1, 1]: values at whole steps of `t` come from a hash
// of the step and the seed, and are eased in between.
float Hash(std::uint32_t n) {
    n = (n << 13U) ^ n;
    n = n * (n * n * 15731U + 789221U) + 1376312589U;
    return 1.0f - static_cast<float>(n & 0x7fffffffU) / 1073741824.0f;
}

float Wobble(float t, std::uint32_t seed) {
    float whole = std::floor(t);
    float f = t - whole;
    auto i = static_cast<std::uint32_t>(static_cast<std::int64_t>(whole));
    float a = Hash(i * 7919U + seed), b = Hash((i + 1) * 7919U + seed);
    float s = f * f * (3 - 2 * f);
    return a + (b - a) * s;
}

}  // namespace

void BoneStimulation::Enabled() { world().Subsystem<AnimationSystem>().Register(*this); }

void BoneStimulation::Disabled() {
    TakeBack();
    world().Subsystem<AnimationSystem>().Unregister(*this);
}

void BoneStimulation::Destroyed() { applied_.clear(); }

bool BoneStimulation::AnimatorAllows() const {
    const Animator* animator = object().GetComponent<Animator>();
    return !animator || animator->isActiveAndEnabled();
}

// Takes the offsets off the bones that still show them, back to the very
// rotation they were laid over. Without a running animator the bones may
// belong to physics: they are left alone.
void BoneStimulation::TakeBack() {
    bool allowed = AnimatorAllows();
    for (std::size_t i = 0; i < applied_.size() && i < bones.size(); ++i) {
        Applied& a = applied_[i];
        Transform* t = bones[i].bone.get();
        if (a.active && allowed && t && t->localRotation() == a.written)
            t->SetLocalRotation(a.under);  // exactly the pose it was laid over
        a.active = false;
        a.offset = Quat{1, 0, 0, 0};
    }
}

void BoneStimulation::Advance(float dt) {
    TakeBack();
    applied_.resize(bones.size());
    if (!AnimatorAllows()) {
        samples_ = 0;
        return;
    }
    time_ += dt;

    // The body's acceleration, from the travel of the object's root, smoothed
    // over about a tenth of a second.
    Vec3 position = transform().root().position();
    if (dt > 0) {
        Vec3 velocity = samples_ > 0 ? (position - lastPosition_) / dt : Vec3{0, 0, 0};
        Vec3 accel = samples_ > 1 ? (velocity - lastVelocity_) / dt : Vec3{0, 0, 0};
        acceleration_ += (accel - acceleration_) * Clamp01(dt * 10);
        lastVelocity_ = velocity;
        lastPosition_ = position;
        if (samples_ < 2) ++samples_;
    }

    float breath = std::sin(time_ * breathsPerMinute / 60.0f * 2 * kPi);
    float amount = Clamp01(overallAmount);
    for (std::size_t i = 0; i < bones.size(); ++i) {
        Transform* t = bones[i].bone.get();
        if (!t) continue;
        const Bone& b = bones[i];
        auto seed = static_cast<std::uint32_t>(i * 3 + 1);
        Vec3 degrees = b.breath * breath * amount;
        degrees += Vec3(Wobble(time_ * 3, seed), Wobble(time_ * 3, seed + 101), Wobble(time_ * 3, seed + 202)) *
                   (b.jitter * amount);
        // Lean against the acceleration, in the bone's parent frame: the body
        // is pushed back when it speeds up and thrown forward when it brakes.
        if (b.lean != 0 && t->parent()) {
            Vec3 local = t->parent()->InverseTransformDirection(-acceleration_);
            Vec3 lean = Vec3(local.z, 0, -local.x) * (b.lean * Clamp01(movementMusclesAmount) * amount);
            degrees += ClampMagnitude(lean, maxLean);
        }
        Quat offset = rotation::Euler(degrees);
        Quat under = t->localRotation();
        t->SetLocalRotation(under * offset);
        applied_[i] = {offset, under, t->localRotation(), true};
    }
}

}  // namespace engine::anim
