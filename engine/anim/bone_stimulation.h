// Procedural stimulation of an animated character's bones: a slow breathing
// swing and a small jitter laid over the animated pose of the bones listed,
// plus a lean of those bones against the body's own acceleration (the
// "movement muscles"). Part of engine/anim/anim.h.
//
// It runs in the Animation stage, right after the animators, and only while
// the animator on its own object (if there is one) is enabled: when a ragdoll
// takes the bones over, the animator is switched off and so is this effect,
// so it never moves a bone that physics owns. Its offsets are laid for the
// picture only: the animation system takes them back before the next
// frame's physics steps (unless something else has written the bone since),
// so kinematic bodies on the bones, and the ragdoll that starts from them,
// never see them, and the effect never builds up on bones no clip animates.
// Its noise comes from its own hash of time, never from the world's random
// generator, so switching it on does not shift a seeded run.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine::anim {

class BoneStimulation : public Behaviour {
public:
    struct Bone {
        Ref<Transform> bone;
        Vec3 breath{0, 0, 0};  // degrees about the bone's local x, y, z at the top of a breath
        float jitter = 0;      // degrees of smooth random wobble
        float lean = 0;        // degrees of lean per world unit/s² of the body's acceleration
    };

    float overallAmount = 1.0f;          // [0, 1] scale of the whole effect
    float movementMusclesAmount = 1.0f;  // [0, 1] share of the lean that follows the body's motion
    float breathsPerMinute = 18;         // the breathing rate
    float maxLean = 8;                   // degrees, the largest lean
    std::vector<Bone> bones;

    // The offset (a local rotation) laid over bones[i] this frame.
    Quat Offset(std::size_t i) const { return i < applied_.size() ? applied_[i].offset : Quat{1, 0, 0, 0}; }

    // Lays this frame's offsets over the animated pose; the animation system
    // calls it once per frame with the frame time (seconds).
    void Advance(float dt);
    // Takes this frame's offsets off the bones that still show them (not
    // those written since, nor while no animator runs: physics may own them
    // then). The animation system calls it before the physics steps.
    void TakeBack();

protected:
    void Enabled() override;
    void Disabled() override;
    void Destroyed() override;

private:
    struct Applied {
        Quat offset{1, 0, 0, 0};
        Quat under{1, 0, 0, 0};    // the bone's local rotation before the offset
        Quat written{1, 0, 0, 0};  // the local rotation this effect left on the bone
        bool active = false;
    };
    bool AnimatorAllows() const;

    std::vector<Applied> applied_;
    float time_ = 0;  // seconds of effect time
    Vec3 lastPosition_{0, 0, 0};
    Vec3 lastVelocity_{0, 0, 0};
    Vec3 acceleration_{0, 0, 0};  // smoothed, world units/s²
    int samples_ = 0;
};

}  // namespace engine::anim
