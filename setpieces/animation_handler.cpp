/*
 * Schedules one play of the state at the first frame; a missing animator is skipped.
 */
#include "setpieces/animation_handler.h"

void AnimationHandler::FirstFrame() { CallAfter(animationDelay, &AnimationHandler::playAnimation); }

void AnimationHandler::playAnimation() {
    if (animator) animator->Play(animationName);
}
