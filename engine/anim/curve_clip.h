// A keyframed clip: curves over time (seconds) for bones by name, for any
// transform's local position, rotation or scale, and for float properties
// (a camera's field of view, a UI element's alpha). Part of
// engine/anim/anim.h.
//
//   auto clip = std::make_shared<CurveClip>();
//   clip->BoneRotation("Arm", {.x = AnimationCurve::Linear(0, 0, 1, 90)})
//        .Value(fieldOfView, AnimationCurve::EaseInOut(0, 60, 1, 75))
//        .LocalPosition(badge.transform(), {.y = AnimationCurve::Linear(0, 0, 1, 2)});
//
// An axis left without keys is 0 everywhere (1 for LocalScale and
// BoneScale axes without keys).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine::anim {

// One curve per axis. For rotations the axes are Euler angles in degrees
// (applied about z, then x, then y, as rotation::Euler).
struct Vec3Curve {
    AnimationCurve x, y, z;
};

class CurveClip : public Clip {
public:
    // length: seconds of one pass; 0 takes the time of the last key.
    explicit CurveClip(float length = 0) : length_(length) {}

    CurveClip& BoneRotation(std::string bone, Vec3Curve degrees);
    CurveClip& BonePosition(std::string bone, Vec3Curve position);
    CurveClip& BoneScale(std::string bone, Vec3Curve scale);
    // Targets die with their transform or owner: a dead target is skipped.
    CurveClip& LocalPosition(Transform& target, Vec3Curve position);
    CurveClip& LocalRotation(Transform& target, Vec3Curve degrees);
    CurveClip& LocalScale(Transform& target, Vec3Curve scale);
    CurveClip& Value(FloatTarget property, AnimationCurve curve);
    // Root motion: the root's path relative to where it was at time 0.
    CurveClip& RootPosition(Vec3Curve position);
    CurveClip& RootRotation(Vec3Curve degrees);

    float Length() const override;
    void Sample(float time, const Parameters& parameters, Pose& pose) const override;
    bool RootAt(float time, Vec3& position, Quat& rotation) const override;

private:
    struct Track {
        std::string bone;          // a bone by name, or
        Ref<Transform> transform;  // a transform (when bone is empty), or
        FloatTarget property;      // a float property
        Channel channel = Channel::Position;
        Vec3Curve curves;
    };
    CurveClip& Add(Track track);

    float length_;
    std::vector<Track> tracks_;
    bool hasRootPosition_ = false;
    bool hasRootRotation_ = false;
    Vec3Curve rootPosition_;
    Vec3Curve rootRotation_;
};

}  // namespace engine::anim
