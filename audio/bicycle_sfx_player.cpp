/*
 * Switches between two loops as the inherited ground test reports take-offs and landings. The
 * ground loop is only muted, so it keeps running, while the air loop is stopped and started
 * afresh.
 */
#include "audio/bicycle_sfx_player.h"

void BicycleSFXPlayer::PhysicsStep() { CheckGround(); }

void BicycleSFXPlayer::MuteLoopSFX(bool mute) {
    if (isGameEnded) return;
    engine::AudioSource* ground = LoopBicycleOnGroundAudioSource.get();
    engine::AudioSource* air = LoopBicycleOnAirAudioSource.get();
    if (mute) {
        if (ground) ground->mute = true;
        if (air) {
            air->mute = false;
            air->Play();
        }
    } else {
        if (ground) ground->mute = false;
        if (air) {
            air->mute = true;
            air->Stop();
        }
    }
}

void BicycleSFXPlayer::PlayHitGroundSFX() {
    isInAir = false;
    PlaySFX(RandomClip(OnHitGroundSFX));
    MuteLoopSFX(false);
}

void BicycleSFXPlayer::OnRollOutOfGroundSFX() {
    isInAir = true;
    MuteLoopSFX(true);
}

void BicycleSFXPlayer::OnStartGame() {
    isInAir = false;
    MuteLoopSFX(false);
    PlaySFX(OnStartGameSFX);
}

void BicycleSFXPlayer::OnEndGame() {
    // Must precede the flag, because MuteLoopSFX returns at once when isGameEnded is set.
    MuteLoopSFX(true);
    isGameEnded = true;
}

void BicycleSFXPlayer::OnPlayerRespawn() {
    // Cleared first, or the MuteLoopSFX call below would do nothing.
    isGameEnded = false;
    isInAir = false;
    MuteLoopSFX(false);
    PlaySFX(OnStartGameSFX);
}
