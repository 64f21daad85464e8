// Shared pieces of the animation tests: a rider with a few bones and an
// animator, constant and linear clips, and a state behaviour that notes its
// callbacks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "support/probe.h"

namespace test {

// Rider (with the animator) > Hips > Arm, and Rider > Head.
struct AnimRig {
    explicit AnimRig(engine::World& w)
        : world(w),
          rider(w.CreateObject("Rider")),
          hips(w.CreateObject("Hips", &rider.transform()).transform()),
          arm(w.CreateObject("Arm", &hips).transform()),
          head(w.CreateObject("Head", &rider.transform()).transform()),
          animator(rider.AddComponent<engine::anim::Animator>()) {}

    engine::World& world;
    engine::SceneObject& rider;
    engine::Transform& hips;
    engine::Transform& arm;
    engine::Transform& head;
    engine::anim::Animator& animator;
};

// Unsigned turn of a local rotation from the identity, degrees.
inline float Degrees(const engine::Transform& t) {
    return engine::rotation::Angle(engine::rotation::Identity(), t.localRotation());
}

inline engine::AnimationCurve Constant(float value) {
    return engine::AnimationCurve(std::vector<engine::Keyframe>{{0, value, 0, 0}});
}

// A clip of `length` seconds holding the arm at `armDegrees` about x (and,
// if given, the head at height headY).
inline std::shared_ptr<engine::anim::CurveClip> Hold(float length, float armDegrees) {
    auto clip = std::make_shared<engine::anim::CurveClip>(length);
    clip->BoneRotation("Arm", {.x = Constant(armDegrees)});
    clip->BonePosition("Arm", {.x = Constant(armDegrees / 90)});
    return clip;
}

// Notes "Enter:<state>" and "Exit:<state>" into a journal and counts updates.
class Recorder : public engine::anim::StateBehaviour {
public:
    Recorder(Journal& journal, std::string state) : journal_(&journal), state_(std::move(state)) {}
    void StateEntered(engine::anim::Animator& a) override {
        journal_->push_back("Enter:" + state_);
        currentAtEnter = std::string(a.CurrentStateName());
    }
    void StateExited(engine::anim::Animator&) override { journal_->push_back("Exit:" + state_); }
    void StateUpdated(engine::anim::Animator&) override { ++updates; }

    int updates = 0;
    std::string currentAtEnter;

private:
    Journal* journal_;
    std::string state_;
};

}  // namespace test
