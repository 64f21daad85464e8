/*
 * Sets one animator flag; leaving the state makes it true whatever it was before.
 */
#include "setpieces/root_motion_off.h"

void RootMotionOff::StateEntered(engine::anim::Animator& animator) { animator.applyRootMotion = false; }

void RootMotionOff::StateExited(engine::anim::Animator& animator) { animator.applyRootMotion = true; }
