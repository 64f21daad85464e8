// Springy bones: a chain (hair, a ponytail) that swings behind the animated
// pose. Part of engine/anim/anim.h.
//
// The model. Every joint of the chain after its first bone, and the chain's
// end, is a point mass integrated at a fixed 1/60 s step (so a run repeats
// exactly whatever the frame rate):
//   1. it keeps (1 - damping) of its last step's motion and falls by gravity;
//   2. elasticity pulls it that share of the way toward where the animated
//      shape of the chain puts it, hung from the joint before it;
//   3. stiffness holds it near that place: it may stray at most
//      (1 - stiffness) × 2 × its bone's length from it (so each joint bends
//      a little and a long chain swings more at its end);
//   4. it is pushed out of every collider sphere to radius + the sphere's;
//   5. it stays its bone's length from the point before it.
// Then each bone turns so that it points at the next point, blendWeight of
// the way from the animated pose. Uniform motion of the character's root
// object is carried along (inert share), so riding fast does not blow the
// hair back; turns, jolts and tumbles swing it.
//
// The chain's bones are plain transforms: the effect writes their rotations
// only and touches no rigid body, so it never feeds a force into a ragdoll.
// Runs in the Animation stage after the animators; switched off, it puts the
// bones back in the animated pose.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine::anim {

class SpringBone : public Behaviour {
public:
    struct Collider {
        Ref<Transform> centre;  // a sphere at this transform
        float radius = 0.1f;    // world units
    };

    float damping = 0.0f;      // [0, 1] share of the motion lost per step
    float elasticity = 0.1f;   // [0, 1] pull back toward the animated pose, per step
    float stiffness = 0.9f;    // [0, 1] how closely the pose is kept
    float blendWeight = 1.0f;  // [0, 1] of the spring motion over the animation
    float radius = 0.1f;       // world units, for keeping the bones off the body
    float inert = 1.0f;        // [0, 1] share of the root object's own travel carried along
    Vec3 gravity{0, -9.81f, 0};            // world units/s²
    Vec3 endOffset{0, 0, 0};               // the chain's end in the last bone's space (zero: as long as the bone before)
    std::vector<Ref<Transform>> bones;     // the chain, root first
    std::vector<Collider> colliders;

    // Where the simulated point of joint i is (i = 1 .. bones.size(), the
    // last one being the end); the animated place when not simulated yet.
    Vec3 Point(std::size_t i) const { return i < points_.size() ? points_[i].position : Vec3{0, 0, 0}; }
    std::size_t PointCount() const { return points_.size(); }

    // Moves the chain on by dt seconds of frame time; the animation system
    // calls it once per frame.
    void Advance(float dt);

protected:
    void Enabled() override;
    void Disabled() override;
    void Destroyed() override;

private:
    struct Mass {
        Vec3 position{0, 0, 0};
        Vec3 previous{0, 0, 0};
        float length = 0;  // to the point before, world units
    };
    struct Animated {
        Quat local{1, 0, 0, 0};    // the pose the animation gave
        Quat written{1, 0, 0, 0};  // what this effect left on the bone
        bool wrote = false;
    };
    void ReadAnimatedPose();
    void Targets(std::vector<Vec3>& out) const;
    void Step(float h, const std::vector<Vec3>& targets);
    void Pose(const std::vector<Vec3>& targets);
    void PutBack();
    Vec3 RootPosition() const;

    std::vector<Mass> points_;  // [0] is the chain's root joint
    std::vector<Animated> animated_;
    float accumulator_ = 0;
    Vec3 lastRoot_{0, 0, 0};
    bool started_ = false;
};

}  // namespace engine::anim
