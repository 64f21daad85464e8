// Clips: what a state plays. A clip has a length (seconds of one pass at
// speed 1) and samples a pose at a time in [0, length], reading the
// animator's parameters if it likes. Part of engine/anim/anim.h.
//
//   PoseClip   a procedural pose: a function of (time, parameters) that sets
//              bone rotations and positions (riding crouches, pedalling, a
//              dance loop)
//   CurveClip  keyframed curves over bones, transforms and float properties
//              (curve_clip.h)
//   BlendClip  two clips blended by a float parameter (an in-air pose blended
//              over the riding pose)
//
// Clips hold no playback state: one clip may be shared by many states and
// animators.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/parameters.h"
#include "engine/anim/pose.h"
#include "engine/math/math.h"

namespace engine::anim {

class Clip {
public:
    virtual ~Clip() = default;
    // Seconds of one pass; 0 for a clip that holds one pose.
    virtual float Length() const = 0;
    // Writes the clip's values at `time` (seconds in [0, Length()]) into pose.
    virtual void Sample(float time, const Parameters& parameters, Pose& pose) const = 0;
    // Root motion: where the root is at `time` relative to where it was at
    // time 0. False for a clip that does not move the root.
    virtual bool RootAt(float /*time*/, Vec3& /*position*/, Quat& /*rotation*/) const {
        return false;
    }
};

using ClipPtr = std::shared_ptr<const Clip>;

class PoseClip : public Clip {
public:
    // time in seconds; set the bones the pose moves, leave the others alone.
    using Function = std::function<void(float time, const Parameters& parameters, Pose& pose)>;

    PoseClip(float length, Function function) : length_(length), function_(std::move(function)) {}
    static ClipPtr Make(float length, Function function) {
        return std::make_shared<const PoseClip>(length, std::move(function));
    }

    float Length() const override { return length_; }
    void Sample(float time, const Parameters& parameters, Pose& pose) const override {
        if (function_) function_(time, parameters, pose);
    }

private:
    float length_;
    Function function_;
};

class BlendClip : public Clip {
public:
    // Blends from `from` (parameter 0) to `to` (parameter 1); the parameter
    // is clamped to [0, 1]. The length is from's; `to` plays in step with it,
    // at the same share of its own length.
    BlendClip(ClipPtr from, ClipPtr to, std::string parameter)
        : from_(std::move(from)), to_(std::move(to)), parameter_(std::move(parameter)) {}
    static ClipPtr Make(ClipPtr from, ClipPtr to, std::string parameter) {
        return std::make_shared<const BlendClip>(std::move(from), std::move(to),
                                                 std::move(parameter));
    }

    float Length() const override;
    void Sample(float time, const Parameters& parameters, Pose& pose) const override;
    bool RootAt(float time, Vec3& position, Quat& rotation) const override;

private:
    float TimeInTo(float time) const;

    ClipPtr from_;
    ClipPtr to_;
    std::string parameter_;
};

}  // namespace engine::anim
