// The brain: updates the virtual cameras, picks the live one and drives the
// main camera, blending when the live camera changes.
#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"

namespace engine {

namespace {

CameraState Mix(const CameraState& a, const CameraState& b, float t) {
    CameraState out;
    out.position = Lerp(a.FinalPosition(), b.FinalPosition(), t);
    out.rotation = rotation::Slerp(a.FinalRotation(), b.FinalRotation(), t);
    out.fieldOfView = Lerp(a.fieldOfView, b.fieldOfView, t);
    out.nearClip = Lerp(a.nearClip, b.nearClip, t);
    out.farClip = Lerp(a.farClip, b.farClip, t);
    if (a.hasLookAt && b.hasLookAt) {
        // Round the aim point: the direction from it turns along the shorter
        // arc and the distance changes evenly.
        const Vec3 look = Lerp(a.lookAt, b.lookAt, t);
        const Vec3 da = a.FinalPosition() - a.lookAt, db = b.FinalPosition() - b.lookAt;
        const float la = Magnitude(da), lb = Magnitude(db);
        out.hasLookAt = true;
        out.lookAt = look;
        if (la > 1e-3f && lb > 1e-3f) {
            const Vec3 ua = da / la, ub = db / lb;
            const float angle = std::acos(Clamp(glm::dot(ua, ub), -1.0f, 1.0f));
            Vec3 dir = angle < 1e-3f ? ua
                                     : (ua * std::sin((1 - t) * angle) + ub * std::sin(t * angle)) / std::sin(angle);
            if (Magnitude(dir) < 1e-3f) dir = Lerp(ua, ub, t);  // opposite: no arc is shorter
            out.position = look + Normalized(dir) * Lerp(la, lb, t);
            // Turned toward the aim point, fully mid-blend and not at all at
            // its ends, where each camera's own (damped) aim holds.
            const Vec3 forward = look - out.position;
            const Vec3 shown = out.rotation * vec3::forward;
            if (Magnitude(forward) > 1e-4f)
                out.rotation = rotation::Slerp(out.rotation, rotation::FromTo(shown, forward) * out.rotation,
                                               Clamp01(4 * t * (1 - t) * 1.5f));
        }
    }
    return out;
}

// Folds the corrections into the pose, so the state reads the same final pose.
CameraState Flattened(const CameraState& s) { return Mix(s, s, 0); }

}  // namespace

float EvaluateBlend(BlendCurve curve, float t) {
    t = Clamp01(t);
    switch (curve) {
        case BlendCurve::Linear: return t;
        case BlendCurve::EaseInOut: return t * t * (3.0f - 2.0f * t);
    }
    return t;
}

CameraBrain::CameraBrain(World& world)
    : world_(world), hook_(world.AddHook(Stage::CameraRig, [this](float dt) { Step(dt); })) {}

CameraBrain::~CameraBrain() { world_.RemoveHook(hook_); }

void CameraBrain::Register(VirtualCamera& camera) { cameras_.emplace_back(camera); }

void CameraBrain::Unregister(VirtualCamera& camera) {
    std::erase_if(cameras_, [&](const Ref<VirtualCamera>& c) { return !c || c.get() == &camera; });
}

VirtualCamera* CameraBrain::PickLive() const {
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& ref : cameras_) {
        VirtualCamera* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (!best || c->priority() > best->priority() ||
            (c->priority() == best->priority() && c->priorityStamp() > best->priorityStamp()))
            best = c;
    }
    return best;
}

CameraState CameraBrain::BlendSourceState() {
    VirtualCamera* from = from_.get();
    if (from && from->isActiveAndEnabled()) fromState_ = from->state();
    return fromState_;
}

void CameraBrain::StartBlend(VirtualCamera* outgoing) {
    blend_ = defaultBlend_;
    blendElapsed_ = 0;
    if (!hasOutput_ || blend_.duration <= 0) {
        blending_ = false;
        return;
    }
    if (blending_ || !outgoing) {
        // Blend on from what is on screen now.
        from_.Reset();
        fromState_ = Flattened(output_);
    } else {
        from_ = outgoing;
        fromState_ = outgoing->state();
    }
    blending_ = true;
}

void CameraBrain::Step(float dt) {
    // A camera's extension may make or destroy cameras: walk a copy.
    const std::vector<Ref<VirtualCamera>> cameras = cameras_;
    for (const Ref<VirtualCamera>& ref : cameras)
        if (VirtualCamera* c = ref.get(); c && c->isActiveAndEnabled()) c->UpdateState(dt);

    VirtualCamera* live = PickLive();
    if (live != live_.get()) {
        // A scene built since the last picture starts on its own camera with
        // a cut: the old scene's last picture (the previous level's finish,
        // hundreds of metres away) is no place to blend from.
        if (world_.scenesBuilt() != outputScene_) hasOutput_ = false;
        StartBlend(live_.get());
        live_ = live;
    } else if (blending_) {
        blendElapsed_ += dt;
    }
    if (!live) {
        blending_ = false;
        return;
    }

    // A blend ends when its time is up; float sums of frame times may land a
    // hair short of it.
    if (blending_ && blendElapsed_ >= blend_.duration - 1e-5f) blending_ = false;
    output_ = blending_
        ? Mix(BlendSourceState(), live->state(), EvaluateBlend(blend_.curve, blendElapsed_ / blend_.duration))
        : Flattened(live->state());
    hasOutput_ = true;
    outputScene_ = world_.scenesBuilt();

    if (Camera* main = Camera::main.get()) {
        main->transform().SetPositionAndRotation(output_.position, output_.rotation);
        main->fieldOfView = output_.fieldOfView;
        main->nearClip = output_.nearClip;
        main->farClip = output_.farClip;
    }
}

}  // namespace engine
