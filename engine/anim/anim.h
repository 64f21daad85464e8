// Animation: state machines of clips that pose a character's bones and
// animate properties of objects (a camera's field of view, a UI element's
// alpha), run by the world's frame loop. The one header to include.
//
// The model
//   An Animator (a behaviour on the character's object) has layers; layer 0
//   is the base, each higher layer lays its pose over the ones below with its
//   weight, on the bones and properties it animates only. A layer has states
//   by name, each playing a clip at a speed, looping or holding its last
//   pose. Bones are found by name among the objects under the animator's
//   object (Skeleton). Float parameters (SetFloat) are read by clips, e.g. a
//   BlendClip weighs an in-air pose over the riding pose by a parameter.
//
// Timing (AnimationSystem runs every enabled animator once per frame, in the
// Animation stage after the tweens, with the scaled frame time)
//   - A state of length L seconds at speed s moves on by s * frame time each
//     frame: a Play in frame N is first posed in frame N's Animation stage,
//     one frame time into the clip. Normalized time = time / L.
//   - Looping states wrap (normalized time in [0, 1)); the others stop at the
//     end and hold their last pose (normalized time 1).
//   - A cross-fade of d seconds starts the target from its start and blends
//     linearly from the old pose to the new over d seconds of frame time: after
//     frames summing to d/2 the pose is halfway. Both states play on during it.
//     A cross-fade cut short by another fades on from the pose last shown.
//   - Play jumps at once and ends any cross-fade of that layer.
//   - What a layer animated last frame and animates no longer (after a Play
//     or at the end of a fade) goes back to what lies below, see next point.
//   - A bone that only one side of a fade (or of a BlendClip, or only a
//     lighter layer) animates blends against what lies below: the layers
//     under it, else its rest pose (its pose when the animator first met it).
//
// State behaviours (StateBehaviour): the state that a Play or a cross-fade
// makes current is current from that call on. In that call, first the old
// current state gets StateExited, then the new one StateEntered; the end of a
// fade calls nothing. During a fade only the state faded to is current (its
// name, normalized time and StateUpdated); the old one just fades out. Play
// of the current state restarts it (Exited, then Entered). StateUpdated runs
// every frame for each layer's current state, after the pose is applied.
//
// Root motion: only the base layer's clips move the root (the animator's own
// object), blended across fades, and only while applyRootMotion is true.
//
// Building a rider (procedural pose clips, a blend by a parameter, and a
// property clip on a layer of its own):
//
//   using namespace engine::anim;
//   auto& animator = rider.AddComponent<Animator>();
//   auto crouch = PoseClip::Make(1.0f, [](float, const Parameters& p, Pose& pose) {
//       pose.SetEulerAngles("Spine", {30 + 10 * p.Get("Lean"), 0, 0});  // degrees
//       pose.SetEulerAngles("KneeL", {-70, 0, 0});
//   });
//   auto air = PoseClip::Make(1.0f, [](float, const Parameters&, Pose& pose) {
//       pose.SetEulerAngles("Spine", {5, 0, 0});
//       pose.SetEulerAngles("KneeL", {-20, 0, 0});
//   });
//   auto pedal = PoseClip::Make(0.8f, [](float t, const Parameters&, Pose& pose) {
//       pose.SetEulerAngles("Crank", {t / 0.8f * 360, 0, 0});  // one turn a loop
//   });
//   animator.AddState("Ride", BlendClip::Make(crouch, air, "Air"));
//   animator.AddState("Pedal", pedal);
//   animator.AddState("Dance", danceClip);
//
//   auto fov = FloatProperty::Make(lens, [&lens](float v) { lens.fieldOfView = v; }, 60);
//   auto zoom = std::make_shared<CurveClip>();
//   zoom->Value(fov, AnimationCurve::EaseInOut(0, 60, 1.5f, 40));
//   animator.AddLayer("Camera").AddState("Zoom", zoom, {.loop = false});
//
//   animator.Play("Ride");
//   animator.SetFloat("Air", 1);           // airborne: the in-air pose
//   animator.CrossFade("Dance", 0.25f);    // at the finish, over a quarter of Dance
//   animator.Play("Zoom", 1);
#pragma once

#include "engine/anim/anim_layer.h"
#include "engine/anim/anim_state.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/bone_stimulation.h"
#include "engine/anim/clip.h"
#include "engine/anim/curve_clip.h"
#include "engine/anim/float_property.h"
#include "engine/anim/parameters.h"
#include "engine/anim/pose.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/spring_bone.h"
