#include "engine/anim/clip.h"

#include <memory>
#include <vector>

namespace engine::anim {

namespace {

// Sample's working poses, kept per thread for their room. A blend of blends
// samples one level deeper while the outer level's poses are in use, so
// there is a set per level.
struct BlendScratch {
    Pose a, b, mixed;
};

class ScratchLevel {
public:
    ScratchLevel() {
        if (levels_.size() <= depth_) levels_.push_back(std::make_unique<BlendScratch>());
        scratch_ = levels_[depth_++].get();
    }
    ~ScratchLevel() { --depth_; }
    ScratchLevel(const ScratchLevel&) = delete;
    ScratchLevel& operator=(const ScratchLevel&) = delete;
    BlendScratch& operator*() const { return *scratch_; }

private:
    static thread_local std::vector<std::unique_ptr<BlendScratch>> levels_;
    static thread_local std::size_t depth_;
    BlendScratch* scratch_;
};

thread_local std::vector<std::unique_ptr<BlendScratch>> ScratchLevel::levels_;
thread_local std::size_t ScratchLevel::depth_ = 0;

}  // namespace

float BlendClip::Length() const {
    return from_ ? from_->Length() : (to_ ? to_->Length() : 0.0f);
}

float BlendClip::TimeInTo(float time) const {
    const float length = Length();
    return length > 0 && to_ ? time / length * to_->Length() : time;
}

void BlendClip::Sample(float time, const Parameters& parameters, Pose& pose) const {
    if (!pose.skeleton()) return;
    const ScratchLevel level;
    Pose& a = (*level).a;
    Pose& b = (*level).b;
    a.Reset(*pose.skeleton());
    b.Reset(*pose.skeleton());
    if (from_) from_->Sample(time, parameters, a);
    if (to_) to_->Sample(TimeInTo(time), parameters, b);
    Pose::Mix(a, b, Clamp01(parameters.Get(parameter_)), (*level).mixed);
    for (const ChannelValue& c : (*level).mixed.channels()) pose.Set(c);
}

bool BlendClip::RootAt(float time, Vec3& position, Quat& rotation) const {
    // Root motion follows whichever side has it; blending two root paths by
    // a parameter that changes over time would not add up to a path.
    if (from_ && from_->RootAt(time, position, rotation)) return true;
    return to_ && to_->RootAt(TimeInTo(time), position, rotation);
}

}  // namespace engine::anim
