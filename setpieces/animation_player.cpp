/*
 * Plays the state once, at the first frame, if an animator is set.
 */
#include "setpieces/animation_player.h"

void AnimationPlayer::FirstFrame() {
    if (animator) animator->Play(animationName);
}
