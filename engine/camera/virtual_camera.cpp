// A virtual camera's update: body, aim, noise and finalize, with the
// extensions' callbacks after each.
#include <cmath>

#include "engine/camera/camera.h"

namespace engine {

namespace {

// The share of the remaining gap to close this frame, for a damping of
// `seconds` to close 99% of it. 0 seconds: all of it.
float CatchUp(float seconds, float dt) {
    if (seconds <= 0) return 1.0f;
    // Independent of frame rate: with damping of 1 second, a step of 0.5 closes 90% of the gap,
    // and a second one closes 90% of the rest, leaving 1%. A dt of zero closes nothing.
    return 1.0f - std::pow(0.01f, dt / seconds);
}

}  // namespace

const char* CameraStageName(CameraStage stage) {
    switch (stage) {
        case CameraStage::Body: return "Body";
        case CameraStage::Aim: return "Aim";
        case CameraStage::Noise: return "Noise";
        case CameraStage::Finalize: return "Finalize";
    }
    return "?";
}

void VirtualCamera::SetPriority(int priority) {
    // Setting the same priority again keeps the old stamp, so it cannot win a tie.
    if (priority == priority_) return;
    priority_ = priority;
    stamp_ = CameraBrain::Of(world()).NextStamp();
}

void VirtualCamera::Created() { CameraBrain::Of(world()).Register(*this); }

void VirtualCamera::Enabled() {
    stamp_ = CameraBrain::Of(world()).NextStamp();
    hasState_ = false;
}

void VirtualCamera::Destroyed() { CameraBrain::Of(world()).Unregister(*this); }

void VirtualCamera::UpdateState(float dt) {
    state_.fieldOfView = lens.fieldOfView;
    state_.nearClip = lens.nearClip;
    state_.farClip = lens.farClip;
    state_.positionCorrection = vec3::zero;
    state_.rotationCorrection = rotation::Identity();

    RunBody(dt);
    RunExtensions(CameraStage::Body, dt);
    RunAim(dt);
    RunExtensions(CameraStage::Aim, dt);
    RunExtensions(CameraStage::Noise, dt);
    RunExtensions(CameraStage::Finalize, dt);

    // Set only after the stages, so that both RunBody and RunAim see a first update as undamped.
    hasState_ = true;
    // The corrections are left out because a camera without a target reads its pose back from this
    // transform next frame; shakes written here would pile up as drift.
    transform().SetPositionAndRotation(state_.position, state_.rotation);
}

Quat VirtualCamera::FollowRotation(const Transform& target) {
    switch (body_.space) {
        case FollowSpace::World: return rotation::Identity();
        case FollowSpace::Target: return target.rotation();
        case FollowSpace::TargetYaw: {
            Vec3 f = target.forward();
            // Heading from world +z toward +x: a forward of (1, 0, 0) gives 90 degrees. When
            // forward is nearly vertical its horizontal part has no usable direction, so the last
            // heading stands.
            if (f.x * f.x + f.z * f.z > 1e-8f) lastYaw_ = std::atan2(f.x, f.z) * kRad2Deg;
            return rotation::AngleAxis(lastYaw_, vec3::up);
        }
    }
    return rotation::Identity();
}

void VirtualCamera::RunBody(float dt) {
    Transform* target = body_.follow.get();
    if (!target) {
        state_.position = transform().position();
        return;
    }
    const Quat space = FollowRotation(*target);
    const Vec3 desired = target->position() + space * body_.followOffset;
    if (!hasState_) {
        state_.position = desired;
        return;
    }
    // Close the gap per axis of the follow space.
    Vec3 gap = glm::inverse(space) * (desired - state_.position);
    // The gap is measured from a world position, so a turn of the target opens one too, and the
    // camera swings round to its offset with the same damping.
    for (int axis = 0; axis < 3; ++axis) gap[axis] *= CatchUp(body_.damping[axis], dt);
    state_.position += space * gap;
}

void VirtualCamera::RunAim(float dt) {
    Transform* target = aim_.lookAt.get();
    state_.hasLookAt = target != nullptr;
    if (!target) {
        state_.rotation = transform().rotation();
        return;
    }
    state_.lookAt = target->position() + aim_.trackedObjectOffset;
    // Uses the position after the Body extensions ran, so their changes are aimed from as well.
    const Vec3 direction = state_.lookAt - state_.position;
    // Compares a squared length, so this catches distances under about 1e-6 units, where there is
    // no direction to look along.
    if (glm::dot(direction, direction) < 1e-12f) {
        // Standing on the aim point: keep looking the way we did.
        if (!hasState_) state_.rotation = transform().rotation();
        return;
    }
    const Quat desired = rotation::LookRotation(direction, aim_.up);
    state_.rotation = hasState_ ? rotation::Slerp(state_.rotation, desired, CatchUp(aim_.damping, dt)) : desired;
}

void VirtualCamera::RunExtensions(CameraStage stage, float dt) {
    if (extensionsVersion_ != object().componentsVersion()) {
        extensions_ = object().GetComponents<CameraExtension>();
        extensionsVersion_ = object().componentsVersion();
    }
    // By index over the list as it stands: the list is only found again at
    // the next stage, as components added or queued for destruction here
    // count from then on.
    for (std::size_t i = 0; i < extensions_.size(); ++i) {
        CameraExtension* extension = extensions_[i];
        if (extension->isActiveAndEnabled()) extension->PostStage(*this, stage, state_, dt);
    }
}

}  // namespace engine
