// The bicycle's sounds: the rolling loop while on the ground, the freewheel
// loop in the air, landing sounds, the start sound and the dance music. It
// tests the ground below it every physics step.
#pragma once

#include "audio/ride_sfx_player.h"

class BicycleSFXPlayer : public RideSFXPlayer {
public:
    engine::Ref<engine::AudioSource> LoopBicycleOnGroundAudioSource;  // looping; plays throughout, muted in the air
    engine::Ref<engine::AudioSource> LoopBicycleOnAirAudioSource;     // looping; started and stopped
    engine::ClipRef OnStartGameSFX;  // at the start and on each respawn

    void PhysicsStep() override;

    void OnStartGame() override;
    void OnEndGame() override;
    void OnPlayerRespawn() override;
    void MuteLoopSFX(bool mute);
    void PlayHitGroundSFX() override;
    void OnRollOutOfGroundSFX();

private:
    void LeaveGround() override { OnRollOutOfGroundSFX(); }
};
