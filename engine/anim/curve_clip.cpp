/*
 * Builds a clip as a list of tracks and plays it back into a pose. The chained setters append one
 * track each, aimed at a bone name, a transform or a float property, while the root setters fill
 * curves kept apart from that list. Sample evaluates the tracks in the order they were added and
 * writes them to the pose; the root curves bypass the pose and come out through RootAt.
 */
#include "engine/anim/curve_clip.h"

#include <algorithm>

namespace engine::anim {

namespace {

float Duration(const Vec3Curve& c) {
    return std::max({c.x.Duration(), c.y.Duration(), c.z.Duration()});
}

// An axis without keys reads `empty` (1 for scales, 0 otherwise).
float AxisAt(const AnimationCurve& c, float time, float empty) {
    // The key check comes first so that a keyless scale axis reads 1; a 0 there would flatten the
    // target along that axis.
    return c.keys().empty() ? empty : c.Evaluate(time);
}

Vec3 At(const Vec3Curve& c, float time, float empty = 0) {
    return {AxisAt(c.x, time, empty), AxisAt(c.y, time, empty), AxisAt(c.z, time, empty)};
}

}  // namespace

// An earlier track on the same target and channel is not looked for. Since a pose write replaces
// the value already there, the later track wins.
CurveClip& CurveClip::Add(Track track) {
    tracks_.push_back(std::move(track));
    return *this;
}

CurveClip& CurveClip::BoneRotation(std::string bone, Vec3Curve degrees) {
    return Add({std::move(bone), nullptr, nullptr, Channel::Rotation, std::move(degrees)});
}

CurveClip& CurveClip::BonePosition(std::string bone, Vec3Curve position) {
    return Add({std::move(bone), nullptr, nullptr, Channel::Position, std::move(position)});
}

CurveClip& CurveClip::BoneScale(std::string bone, Vec3Curve scale) {
    return Add({std::move(bone), nullptr, nullptr, Channel::Scale, std::move(scale)});
}

CurveClip& CurveClip::LocalPosition(Transform& target, Vec3Curve position) {
    return Add({"", Ref<Transform>(target), nullptr, Channel::Position, std::move(position)});
}

CurveClip& CurveClip::LocalRotation(Transform& target, Vec3Curve degrees) {
    return Add({"", Ref<Transform>(target), nullptr, Channel::Rotation, std::move(degrees)});
}

CurveClip& CurveClip::LocalScale(Transform& target, Vec3Curve scale) {
    return Add({"", Ref<Transform>(target), nullptr, Channel::Scale, std::move(scale)});
}

CurveClip& CurveClip::Value(FloatTarget property, AnimationCurve curve) {
    // The single curve sits in x and the other axes stay keyless; Sample reads only x for this
    // channel.
    return Add({"", nullptr, std::move(property), Channel::Value, {std::move(curve), {}, {}}});
}

CurveClip& CurveClip::RootPosition(Vec3Curve position) {
    rootPosition_ = std::move(position);
    hasRootPosition_ = true;
    return *this;
}

CurveClip& CurveClip::RootRotation(Vec3Curve degrees) {
    rootRotation_ = std::move(degrees);
    hasRootRotation_ = true;
    return *this;
}

float CurveClip::Length() const {
    // A length above 0 overrides the keys, even keys that lie beyond it. Otherwise the longest
    // curve decides: root position ending at 1 s and a bone track ending at 2.5 s give 2.5.
    if (length_ > 0) return length_;
    float length = std::max(Duration(rootPosition_), Duration(rootRotation_));
    for (const Track& t : tracks_) length = std::max(length, Duration(t.curves));
    return length;
}

void CurveClip::Sample(float time, const Parameters& /*parameters*/, Pose& pose) const {
    for (const Track& t : tracks_) {
        if (t.channel == Channel::Value) {
            if (t.property && t.property->alive())
                pose.SetValue(t.property, t.curves.x.Evaluate(time));
            continue;
        }
        const Vec3 v = At(t.curves, time, t.channel == Channel::Scale ? 1.0f : 0.0f);
        // A bone name takes precedence over a transform. The name is resolved through the pose at
        // each sample; the transform is a reference that reads null once destroyed, which drops
        // the track.
        if (!t.bone.empty()) {
            switch (t.channel) {
                case Channel::Position:
                    pose.SetPosition(t.bone, v);
                    break;
                case Channel::Rotation:
                    pose.SetEulerAngles(t.bone, v);
                    break;
                case Channel::Scale:
                    pose.SetScale(t.bone, v);
                    break;
                case Channel::Value:
                    break;
            }
        } else if (Transform* target = t.transform.get()) {
            switch (t.channel) {
                case Channel::Position:
                    pose.SetLocalPosition(*target, v);
                    break;
                case Channel::Rotation:
                    pose.SetLocalRotation(*target, rotation::Euler(v));
                    break;
                case Channel::Scale:
                    pose.SetLocalScale(*target, v);
                    break;
                case Channel::Value:
                    break;
            }
        }
    }
}

bool CurveClip::RootAt(float time, Vec3& position, Quat& rotation) const {
    // On false the outputs stay untouched. With just one of the two set, the other reads as no
    // movement, because its keyless axes give 0.
    if (!hasRootPosition_ && !hasRootRotation_) return false;
    position = At(rootPosition_, time);
    rotation = rotation::Euler(At(rootRotation_, time));
    return true;
}

}  // namespace engine::anim
