// The camera rig: virtual cameras that each work out a pose and a lens every
// frame, and the brain that picks the live one and drives the main camera
// (engine/graphics Camera::main) with it.
//
// Each frame, in the CameraRig stage (after animation, before rendering), the
// brain:
//   1. updates every active and enabled virtual camera, live or not, in
//      creation order. A camera's update runs four stages, and after each
//      one the PostStage callback of every active and enabled extension on
//      the camera's object (in component order):
//        Body      position: follow target + offset (damped), or the
//                  camera object's own position when it follows nothing
//        Aim       rotation: looks at the look-at target + tracked offset
//                  (damped), or the camera object's own rotation
//        Noise     corrections that do not feed back into damping: shakes
//                  (ImpulseListener) go into positionCorrection and
//                  rotationCorrection, which start every frame at zero
//        Finalize  last word before the state is used
//      The lens (field of view, clip planes) is read into the state at the
//      start of every update, so animating `lens` drives the output. The
//      resulting position and rotation (without the corrections) are
//      written back to the camera object's transform.
//   2. picks the live camera: the active, enabled camera of highest
//      priority; on a tie, the one that was enabled or changed its priority
//      most recently.
//   3. writes the live camera's final pose and lens into Camera::main. When
//      the live camera changes, the output blends from the outgoing camera
//      (its running state while it still updates, else its last state) to
//      the new one over the brain's blend. A change in the middle of a blend
//      blends on from the pose shown at that moment.
//
// A camera that was disabled, or is new, starts from its targets without
// damping on its first update; so when it becomes live it never swoops in
// from a stale pose. Cameras that are not live keep updating, so damping
// runs on them too.
//
// Times are seconds of scaled game time; distances world units; angles
// degrees.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/graphics.h"

namespace engine {

class VirtualCamera;
class CameraExtension;

// ----------------------------------------------------------------- state

// The lens of a virtual camera; copied into Camera::main.
struct CameraLens {
    float fieldOfView = 60.0f;  // vertical, degrees, (0, 180)
    float nearClip = 0.3f;      // world units
    float farClip = 1000.0f;    // world units
};

// What a virtual camera has worked out this frame.
struct CameraState {
    Vec3 position{0, 0, 0};      // world units; kept from frame to frame (damping)
    Quat rotation{1, 0, 0, 0};   // kept from frame to frame (damping)
    float fieldOfView = 60.0f;   // vertical, degrees
    float nearClip = 0.3f;       // world units
    float farClip = 1000.0f;     // world units
    // Added on top for this frame only (shakes); zero at the start of each update.
    Vec3 positionCorrection{0, 0, 0};  // world units
    Quat rotationCorrection{1, 0, 0, 0};  // applied in the camera's own axes
    // The point the camera aims at, when it aims at a target. A blend between
    // two aiming cameras swings round the blended aim point and keeps looking
    // at it, instead of cutting straight through whatever stands between them.
    bool hasLookAt = false;
    Vec3 lookAt{0, 0, 0};

    Vec3 FinalPosition() const { return position + positionCorrection; }
    Quat FinalRotation() const { return glm::normalize(rotation * rotationCorrection); }
};

enum class CameraStage { Body, Aim, Noise, Finalize };
const char* CameraStageName(CameraStage stage);

// --------------------------------------------------------- virtual camera

// The frame the follow offset and the body damping are measured in.
enum class FollowSpace {
    World,      // world axes: the offset never turns
    TargetYaw,  // the target's heading only, with world up (downhill follow)
    Target,     // the target's full rotation
};

// Where the camera stands.
struct BodyStage {
    Ref<Transform> follow;             // null (or destroyed): the camera object's own position
    Vec3 followOffset{0, 0, 0};        // world units, in `space`
    FollowSpace space = FollowSpace::TargetYaw;
    // Per axis of `space`, seconds to catch up 99% of a move; 0 = rigid.
    Vec3 damping{0, 0, 0};
};

// Where the camera looks.
struct AimStage {
    Ref<Transform> lookAt;               // null (or destroyed): the camera object's own rotation
    Vec3 trackedObjectOffset{0, 0, 0};   // world units, world axes, added to the target's position
    Vec3 up{0, 1, 0};                    // the camera's up stays as close to this as it can
    float damping = 0;                   // seconds to turn 99% of the way; 0 = rigid
};

class VirtualCamera : public Behaviour {
public:
    CameraLens lens;

    int priority() const { return priority_; }
    // A change of priority counts as the most recent for ties.
    void SetPriority(int priority);

    BodyStage& body() { return body_; }
    const BodyStage& body() const { return body_; }
    AimStage& aim() { return aim_; }
    const AimStage& aim() const { return aim_; }

    // This frame's state (last frame's before the CameraRig stage ran).
    const CameraState& state() const { return state_; }
    // The next update starts from the targets without damping (after a
    // teleport such as a respawn).
    void Snap() { hasState_ = false; }

    // Runs the four stages; the brain calls it once a frame.
    void UpdateState(float dt);
    // Order among equal priorities: larger is more recent.
    std::uint64_t priorityStamp() const { return stamp_; }

    void Created() override;
    void Enabled() override;
    void Destroyed() override;

private:
    void RunBody(float dt);
    void RunAim(float dt);
    void RunExtensions(CameraStage stage, float dt);
    Quat FollowRotation(const Transform& target);

    BodyStage body_;
    AimStage aim_;
    CameraState state_;
    int priority_ = 0;
    std::uint64_t stamp_ = 0;
    bool hasState_ = false;
    float lastYaw_ = 0;  // degrees; kept while the target points straight up or down
    // This object's extensions, found again only when its components change.
    std::vector<CameraExtension*> extensions_;
    std::uint64_t extensionsVersion_ = ~std::uint64_t{0};
};

// Attach to a virtual camera's object to adjust its state after each stage.
class CameraExtension : public Behaviour {
public:
    // Called after each stage (Body, Aim, Noise, Finalize) of the camera's
    // update, while this extension is active and enabled; dt in seconds.
    virtual void PostStage(VirtualCamera& camera, CameraStage stage, CameraState& state, float dt) = 0;
};

// ------------------------------------------------------------------ brain

enum class BlendCurve { Linear, EaseInOut };

struct CameraBlend {
    float duration = 0.5f;  // seconds; 0 = cut
    BlendCurve curve = BlendCurve::EaseInOut;
};

// How far along (0..1) a blend of this curve is at the fraction t of its time.
float EvaluateBlend(BlendCurve curve, float t);

class CameraBrain : public WorldSubsystem {
public:
    explicit CameraBrain(World& world);
    ~CameraBrain() override;
    CameraBrain(const CameraBrain&) = delete;
    CameraBrain& operator=(const CameraBrain&) = delete;

    static CameraBrain& Of(World& world) { return world.Subsystem<CameraBrain>(); }

    // The camera shown (blended toward); null when no camera is active.
    VirtualCamera* LiveCamera() const { return live_.get(); }
    bool IsBlending() const { return blending_; }
    // The blend used for the next change of live camera.
    void SetDefaultBlend(const CameraBlend& blend) { defaultBlend_ = blend; }
    const CameraBlend& defaultBlend() const { return defaultBlend_; }
    // What was written into Camera::main this frame.
    const CameraState& output() const { return output_; }

    // ---------------------------------------------- used by VirtualCamera
    void Register(VirtualCamera& camera);
    void Unregister(VirtualCamera& camera);
    std::uint64_t NextStamp() { return ++stampCounter_; }

private:
    void Step(float dt);
    VirtualCamera* PickLive() const;
    void StartBlend(VirtualCamera* outgoing);
    CameraState BlendSourceState();

    World& world_;
    int hook_;
    std::vector<Ref<VirtualCamera>> cameras_;  // creation order
    std::uint64_t stampCounter_ = 0;
    CameraBlend defaultBlend_;
    Ref<VirtualCamera> live_;
    CameraState output_;
    bool hasOutput_ = false;
    std::uint64_t outputScene_ = 0;  // World::scenesBuilt() when output_ was made
    // The blend under way: from `from_` while it still updates, else from
    // the frozen `fromState_`.
    bool blending_ = false;
    CameraBlend blend_;
    float blendElapsed_ = 0;  // seconds
    Ref<VirtualCamera> from_;
    CameraState fromState_;
};

// --------------------------------------------------------------- impulses

// The shape of one shake. Its strength rises over `attack`, holds over
// `sustain` and fades over `decay`, then it is over.
struct ImpulseShape {
    float attack = 0.05f;   // seconds
    float sustain = 0.1f;   // seconds
    float decay = 0.45f;    // seconds
    // The most it moves along each axis, per unit of force: world units.
    float amplitude = 0.25f;
    // The most it turns about each axis, per unit of force: degrees.
    float rotationAmplitude = 0;
    float frequency = 12.0f;  // shakes per second (Hz)

    float Duration() const { return attack + sustain + decay; }
    // 0..1 strength at `time` seconds after the impulse started.
    float Envelope(float time) const;
};

// The shake of every impulse under way in a world. Shakes are a fixed
// function of time and of a seed taken from a counter per impulse, so they
// never touch the world's random generator and repeat exactly.
class ImpulseField : public WorldSubsystem {
public:
    explicit ImpulseField(World& world) : world_(world) {}
    static ImpulseField& Of(World& world) { return world.Subsystem<ImpulseField>(); }

    struct Sample {
        Vec3 displacement{0, 0, 0};  // world units
        Vec3 rotation{0, 0, 0};      // degrees about the camera's x, y, z
    };

    // Starts an impulse now (the world's game time).
    void Add(const ImpulseShape& shape, float force);
    // The sum of the impulses under way at `time` (seconds of game time).
    Sample SampleAt(double time) const;
    Sample SampleNow() const { return SampleAt(world_.gameTime()); }
    // Impulses not yet over at the world's game time.
    int ActiveCount() const;

private:
    struct Impulse {
        ImpulseShape shape;
        float force;
        double start;  // seconds of game time
        std::uint64_t seed;
    };
    World& world_;
    std::vector<Impulse> impulses_;
    std::uint64_t nextSeed_ = 0;
};

// Emits shakes into the world's impulse field (a fall, a crash).
class ImpulseSource : public Behaviour {
public:
    ImpulseShape shape;
    // One shake of the given force. A source that is disabled, or whose
    // object is inactive, emits nothing.
    void GenerateImpulse(float force = 1.0f);
};

// Put on a virtual camera's object: adds the shakes under way to the
// camera's corrections in the Noise stage.
class ImpulseListener : public CameraExtension {
public:
    float gain = 1.0f;        // multiplies displacement and turn
    bool useRotation = true;  // also turn the camera by the shake's rotation
    void PostStage(VirtualCamera& camera, CameraStage stage, CameraState& state, float dt) override;
};

}  // namespace engine
