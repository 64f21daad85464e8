/*
 * Poses the rig by formula: each clip is a function of time that sets bone angles and positions.
 * The two Build functions move the rest positions into one shared table, which the clips capture,
 * so the table lives as long as they do. Riding and idle clips set the trunk with Body and the
 * limbs with Arms and Legs; the dances mostly call Rest and pose the trunk themselves. Riding
 * clips are also wrapped by WithAir, which adds the in-air pose.
 */
#include "content/rider_animations.h"

#include <cmath>
#include <algorithm>
#include <memory>

#include "setpieces/root_motion_off.h"

namespace content {

using engine::Vec3;
using engine::anim::BlendClip;
using engine::anim::ClipPtr;
using engine::anim::Parameters;
using engine::anim::Pose;
using engine::anim::PoseClip;

namespace {

// One full circle in radians. sin(t / length * kTau) runs through one cycle per clip and ends
// where it began, so a loop closes without a jump. When a clip's length changes, the divisor
// inside its function must change with it.
constexpr float kTau = 2 * engine::kPi;

// Arms hang down and out from their sideways rest (rotation about z).
void Arms(Pose& p, float down, float forward, float elbow) {
    // The two sides take opposite signs, so one set of numbers gives a mirrored pose. A down of 70
    // lets the arms hang near the body; a negative one raises them above the shoulders, as Twirl
    // does with about -75.
    p.SetEulerAngles("UpperArm.L", {0, forward, down});
    p.SetEulerAngles("UpperArm.R", {0, -forward, -down});
    p.SetEulerAngles("LowerArm.L", {0, elbow, 0});
    p.SetEulerAngles("LowerArm.R", {0, -elbow, 0});
}

// Thighs forward (negative x turns a downward leg forward), knees back.
void Legs(Pose& p, float thighL, float kneeL, float thighR, float kneeR, float spread = 0) {
    // The knee angle comes on top of the thigh's: a thigh of 45 with a knee of 70 leaves the shin
    // 25 behind the vertical. A positive spread moves both legs outward.
    p.SetEulerAngles("UpperLeg.L", {-thighL, 0, -spread});
    p.SetEulerAngles("LowerLeg.L", {kneeL, 0, 0});
    p.SetEulerAngles("UpperLeg.R", {-thighR, 0, spread});
    p.SetEulerAngles("LowerLeg.R", {kneeR, 0, 0});
}

using RestTable = std::shared_ptr<const std::vector<BoneRest>>;

// Puts every bone but the hips at its rest position.
void Rest(const RestTable& rest, Pose& p) {
    // The hips are left out because their height is part of the pose: every caller sets them right
    // after this.
    for (const BoneRest& b : *rest)
        if (b.name != "Hips") p.SetPosition(b.name, b.position);
}

// The hips' height at rest (the rider's build decides it).
float HipY(const RestTable& rest) {
    for (const BoneRest& b : *rest)
        if (b.name == "Hips") return b.position.y;
    // Used only when the table has no bone called "Hips".
    return 0.9f;
}

// Sets the whole trunk from three numbers. The hips take half of the twist and the spine all of
// it, while the head tips back by 0.6 of the lean to keep the face up: a lean of 30 turns the head
// by -18. hipDrop lowers the hips below their rest height, which makes a crouch.
void Body(const RestTable& rest, Pose& p, float lean, float twist = 0, float hipDrop = 0) {
    Rest(rest, p);
    p.SetPosition("Hips", {0, HipY(rest) - hipDrop, 0});
    p.SetEulerAngles("Hips", {0, twist * 0.5f, 0});
    p.SetEulerAngles("Spine", {lean, twist, 0});
    p.SetEulerAngles("Head", {-lean * 0.6f, 0, 0});
}

ClipPtr Pose1(float length, PoseClip::Function f) { return PoseClip::Make(length, std::move(f)); }

// Arms up and out, knees tucked: what any rider does when the ground goes.
ClipPtr InAir(const RestTable& rest) {
    return Pose1(1.0f, [rest](float t, const Parameters&, Pose& p) {
        // Moves the raised arms 8 either side of -35, so between -43 and -27, once a second.
        float flap = std::sin(t * kTau) * 8;
        Body(rest, p, 5, 0, 0.05f);
        Arms(p, -35 + flap, 10, 15);
        Legs(p, 45, 70, 40, 65);
    });
}

ClipPtr WithAir(ClipPtr riding, const RestTable& rest) {
    // The riding clip goes first and the in-air one second, the order in which the parameter
    // blends them. Idle states are added without this wrapper and do not react to the parameter.
    return BlendClip::Make(std::move(riding), InAir(rest), "DistanceFromGroundBlendValue");
}

ClipPtr Dance(const RestTable& rest, DanceStyle style) {
    switch (style) {
        case DanceStyle::Wave:  // hips sway, arms wave overhead
            return Pose1(1.0f, [rest](float t, const Parameters&, Pose& p) {
                // The sway is 6 cm to each side, and the absolute value dips the hips at both ends
                // of it, twice per loop. At s = 1 the left thigh and knee are at 15 and 20, the
                // right ones at -5 and 0.
                float s = std::sin(t * kTau);
                Rest(rest, p);
                p.SetPosition("Hips", {0.06f * s, HipY(rest) - 0.05f * std::fabs(s), 0});
                p.SetEulerAngles("Hips", {0, 10 * s, 0});
                p.SetEulerAngles("Spine", {0, 15 * s, 8 * s});
                p.SetEulerAngles("Head", {0, -10 * s, -8 * s});
                Arms(p, -60 + 25 * s, 0, 30 + 20 * s);
                Legs(p, 5 + 10 * s, 10 + 10 * s, 5 - 10 * s, 10 - 10 * s);
            });
        case DanceStyle::Stomp:  // heavy stomps from foot to foot, fists pumping
            return Pose1(0.9f, [rest](float t, const Parameters&, Pose& p) {
                float s = std::sin(t / 0.9f * kTau);
                // Splits one sine into two halves that are never above zero together: the left leg
                // lifts in the first half of the clip, the right in the second. At the left peak
                // that thigh is at 80 and its knee at 95, while the right leg stays at 20 and 25.
                // The sum l + r is the height of whichever stomp is under way.
                float l = std::max(0.0f, s), r = std::max(0.0f, -s);
                Rest(rest, p);
                p.SetPosition("Hips", {0.04f * s, HipY(rest) - 0.1f + 0.05f * (l + r), 0});
                p.SetEulerAngles("Spine", {15, 0, -6 * s});
                p.SetEulerAngles("Head", {-10 + 12 * (l + r), 0, 0});
                p.SetEulerAngles("UpperArm.L", {0, 40 + 30 * l, 50});
                p.SetEulerAngles("UpperArm.R", {0, -40 - 30 * r, -50});
                p.SetEulerAngles("LowerArm.L", {0, 100, 0});
                p.SetEulerAngles("LowerArm.R", {0, -100, 0});
                Legs(p, 20 + 60 * l, 25 + 70 * l, 20 + 60 * r, 25 + 70 * r, 12);
            });
        case DanceStyle::Twirl:  // turns on the spot, arms up like a dancer
            return Pose1(2.0f, [rest](float t, const Parameters&, Pose& p) {
                // u runs from 0 to 1, one whole turn of the hips, and 360 meets 0 when the clip
                // loops. s makes two cycles in that time, so the body bobs twice per turn.
                float u = t / 2.0f;
                float s = std::sin(u * kTau * 2);
                Rest(rest, p);
                p.SetPosition("Hips", {0, HipY(rest) + 0.02f * s, 0});
                p.SetEulerAngles("Hips", {0, 360 * u, 0});
                p.SetEulerAngles("Spine", {-6, 0, 5 * s});
                p.SetEulerAngles("Head", {-8, 0, -5 * s});
                Arms(p, -75 + 10 * s, 15, 25);
                Legs(p, 2, 4, 25 + 10 * s, 60, 0);
            });
        case DanceStyle::Bounce:  // jumping jacks
            return Pose1(0.7f, [rest](float t, const Parameters&, Pose& p) {
                // The cosine starts and ends at 0 with no sudden change of speed. At t = 0 the
                // arms hang at 75 with the legs together; at 0.35 s they are at -75 with the legs
                // spread by 22. The hips follow half a sine instead, rising from 6 cm below rest
                // to 6 cm above at that same moment.
                float s = 0.5f - 0.5f * std::cos(t / 0.7f * kTau);  // 0 together, 1 apart
                Rest(rest, p);
                p.SetPosition("Hips", {0, HipY(rest) - 0.06f + 0.12f * std::sin(t / 0.7f * engine::kPi), 0});
                p.SetEulerAngles("Head", {0, 0, 10 * (s - 0.5f)});
                Arms(p, 75 - 150 * s, 0, 10);
                Legs(p, 8, 16, 8, 16, 22 * s);
            });
    }
    // Reached only by a value outside the enum's four styles, which then gets Wave.
    return Dance(rest, DanceStyle::Wave);
}

}  // namespace

void BuildRiderAnimations(engine::anim::Animator& a, std::vector<BoneRest> bones, DanceStyle dance) {
    RestTable rest = std::make_shared<const std::vector<BoneRest>>(std::move(bones));
    using engine::anim::StateSettings;
    const StateSettings loop{1, true};

    // Skateboard: a low crouch; the start pushes off with the back foot.
    a.AddState("SkateBoard - Idle", Pose1(2.0f, [rest](float t, const Parameters&, Pose& p) {
                   Body(rest, p, 4 + std::sin(t * kTau / 2) * 1.5f, 0, 0.02f);
                   Arms(p, 70, 0, 5);
                   Legs(p, 8, 12, 8, 12);
               }), loop);
    a.AddState("SkateBoard - Start", WithAir(Pose1(1.2f, [rest](float t, const Parameters&, Pose& p) {
                   // Only the right leg pushes; the left keeps its bend of 35 and 55. At push = 1
                   // the right thigh is at 10 with the knee at 60, and at -1 they are at 50 and
                   // 40.
                   float push = std::sin(t / 1.2f * kTau);
                   Body(rest, p, 18, 0, 0.12f);
                   Arms(p, 55, 10 * push, 20);
                   Legs(p, 35, 55, 30 - 20 * push, 50 + 10 * push);
               }), rest), loop);
    a.AddState("SkateBoard - Movement", WithAir(Pose1(2.0f, [rest](float t, const Parameters&, Pose& p) {
                   float sway = std::sin(t * kTau / 2);
                   Body(rest, p, 16, 4 * sway, 0.12f);
                   Arms(p, 50 + 6 * sway, 12, 20);
                   Legs(p, 32, 55, 32, 55);
               }), rest), loop);

    // Roller skates: strides, legs pushing out in turn.
    a.AddState("RollerSkate - Idle", Pose1(2.0f, [rest](float, const Parameters&, Pose& p) {
                   Body(rest, p, 5, 0, 0.02f);
                   Arms(p, 70, 0, 5);
                   Legs(p, 8, 12, 8, 12);
               }), loop);
    a.AddState("RollerSkate - Movement", WithAir(Pose1(1.4f, [rest](float t, const Parameters&, Pose& p) {
                   // The thighs swing in opposition, 12 either side of 30. The spread uses the
                   // absolute value, so it widens from 6 to 12 on both strokes and never crosses
                   // the legs.
                   float s = std::sin(t / 1.4f * kTau);
                   Body(rest, p, 22, 8 * s, 0.1f);
                   Arms(p, 60, 35 * s, 25);
                   Legs(p, 30 + 12 * s, 45, 30 - 12 * s, 45, 6 + 6 * std::fabs(s));
               }), rest), loop);

    // Bicycle: seated and leaning to the bars, pedalling.
    a.AddState("Bicycle - Idle", Pose1(2.0f, [rest](float, const Parameters&, Pose& p) {
                   Body(rest, p, 25, 0, 0.0f);
                   Arms(p, 30, 65, 10);
                   Legs(p, 60, 70, 60, 70);
               }), loop);
    a.AddState("Bicycle - Movement", WithAir(Pose1(0.8f, [rest](float t, const Parameters&, Pose& p) {
                   // One turn of the pedals per clip. At c = 1 the left thigh is up at 80 with its
                   // knee at 50, the right down at 40 with its knee at 100; half a clip later they
                   // have changed places.
                   float c = std::sin(t / 0.8f * kTau);
                   Body(rest, p, 30, 3 * c, 0.0f);
                   Arms(p, 30, 65, 10);
                   Legs(p, 60 + 20 * c, 75 - 25 * c, 60 - 20 * c, 75 + 25 * c);
               }), rest), loop);

    // The winning dance, each character's own; root motion stays off while it plays.
    a.AddState("Dance", Dance(rest, dance), loop).AddBehaviour<RootMotionOff>();

    // Layer 1: a quick look around when the rider is put back on the vehicle.
    auto& top = a.AddLayer("Respawn", 1);
    top.AddState("OnRespawn", Pose1(0.6f, [rest](float t, const Parameters&, Pose& p) {
                     // Half a sine: 0 at the start, 1 at 0.3 s and 0 again at 0.6 s, so the head
                     // is back to neutral when the clip ends. The clip sets no other bone and does
                     // not call Rest.
                     float k = std::sin(t / 0.6f * engine::kPi);
                     p.SetEulerAngles("Head", {-10 * k, 35 * k, 0});
                 }), {1, false});
}

// The clips go in without the in-air blend, so this animator needs no
// "DistanceFromGroundBlendValue".
void BuildFigureAnimations(engine::anim::Animator& a, std::vector<BoneRest> bones, DanceStyle dance) {
    RestTable rest = std::make_shared<const std::vector<BoneRest>>(std::move(bones));
    a.AddState("Idle", Pose1(3.0f, [rest](float t, const Parameters&, Pose& p) {
                   float s = std::sin(t / 3.0f * kTau);
                   Body(rest, p, 2 + 1.5f * s, 0, 0);
                   Arms(p, 72 + 2 * s, 4, 8);
                   Legs(p, 2, 3, 2, 3, 3);
               }), {1, true});
    a.AddState("Dance", Dance(rest, dance), {1, true}).AddBehaviour<RootMotionOff>();
}

}  // namespace content
