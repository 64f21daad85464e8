#include "engine/anim/clip.h"

namespace engine::anim {

float BlendClip::Length() const {
    return from_ ? from_->Length() : (to_ ? to_->Length() : 0.0f);
}

float BlendClip::TimeInTo(float time) const {
    const float length = Length();
    return length > 0 && to_ ? time / length * to_->Length() : time;
}

void BlendClip::Sample(float time, const Parameters& parameters, Pose& pose) const {
    if (!pose.skeleton()) return;
    Pose a(*pose.skeleton()), b(*pose.skeleton()), mixed;
    if (from_) from_->Sample(time, parameters, a);
    if (to_) to_->Sample(TimeInTo(time), parameters, b);
    Pose::Mix(a, b, Clamp01(parameters.Get(parameter_)), mixed);
    for (const ChannelValue& c : mixed.channels()) pose.Set(c);
}

bool BlendClip::RootAt(float time, Vec3& position, Quat& rotation) const {
    // Root motion follows whichever side has it; blending two root paths by
    // a parameter that changes over time would not add up to a path.
    if (from_ && from_->RootAt(time, position, rotation)) return true;
    return to_ && to_->RootAt(TimeInTo(time), position, rotation);
}

}  // namespace engine::anim
