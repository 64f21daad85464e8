// The bicycle's sounds: the rolling loop while on the ground, the freewheel
// loop in the air, landing sounds, the start sound and the dance music. It
// follows the game events to silence the ride when it ends and to bring it
// back on a respawn, and tests the ground below it every physics step.
#pragma once

#include <cstdint>

#include "audio/sfx_manager.h"

class BicycleSFXPlayer : public SFXManager {
public:
    engine::Ref<engine::AudioSource> LoopBicycleOnGroundAudioSource;  // looping; plays throughout, muted in the air
    engine::Ref<engine::AudioSource> LoopBicycleOnAirAudioSource;     // looping; started and stopped
    std::vector<engine::ClipRef> OnHitGroundSFX;
    engine::ClipRef OnStartGameSFX;  // at the start and on each respawn
    engine::ClipRef danceSFX;
    std::uint32_t GroundLayerMask = 0;
    float hitGroundDistance = 0.2f;  // at or below: on the ground
    bool isGameEnded = false;        // the ride is over; the loops are frozen
    bool isInAir = false;

    void FirstFrame() override;
    void PhysicsStep() override;
    void Destroyed() override;

    void OnStartGame();
    void OnEndGame();
    void OnPlayerRespawn();
    void PlayEndLevelMusic();
    void MuteLoopSFX(bool mute);
    void PlayHitGroundSFX();
    void OnRollOutOfGroundSFX();

private:
    void CheckGround();
};
