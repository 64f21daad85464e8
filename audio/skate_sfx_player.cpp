/*
 * Mutes and unmutes a single rolling loop as the per-frame ground test finds take-offs and
 * landings.
 */
#include "audio/skate_sfx_player.h"

void SkateSFXPlayer::Frame() { CheckGround(); }

void SkateSFXPlayer::MuteLoopSkatingSFX(bool mute) {
    if (isGameEnded) return;
    if (LoopSkatingAudioSource) LoopSkatingAudioSource->mute = mute;
}

void SkateSFXPlayer::PlayHitGroundSFX() {
    isInAir = false;
    PlaySFX(RandomClip(OnHitGroundSFX));
    MuteLoopSkatingSFX(false);
}

void SkateSFXPlayer::PlayRollOutOfGroundSFX() {
    isInAir = true;
    PlaySFX(RandomClip(RollOutOfGroundSFX));
    MuteLoopSkatingSFX(true);
}

void SkateSFXPlayer::OnStartGame() { MuteLoopSkatingSFX(false); }

void SkateSFXPlayer::OnEndGame() {
    // Has to run before isGameEnded is set, which turns later mute calls into no-ops.
    MuteLoopSkatingSFX(true);
    isGameEnded = true;
}

void SkateSFXPlayer::OnPlayerRespawn() {
    // Reset first so the unmute takes effect.
    isGameEnded = false;
    MuteLoopSkatingSFX(false);
}
