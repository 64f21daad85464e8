// The skateboard's (and the roller skates') sounds: the rolling loop, muted
// in the air, take-off and landing sounds and the dance music. It follows
// the game events to silence the ride when it ends and to bring it back on
// a respawn, and tests the ground below it every frame.
#pragma once

#include <cstdint>

#include "audio/sfx_manager.h"

class SkateSFXPlayer : public SFXManager {
public:
    engine::Ref<engine::AudioSource> LoopSkatingAudioSource;  // looping; plays throughout, muted in the air
    std::vector<engine::ClipRef> OnHitGroundSFX;
    std::vector<engine::ClipRef> RollOutOfGroundSFX;
    engine::ClipRef danceSFX;
    std::uint32_t GroundLayerMask = 0;
    float hitGroundDistance = 0.2f;  // at or below: on the ground
    bool isGameEnded = false;        // the ride is over; the loop is frozen
    bool isInAir = false;

    void FirstFrame() override;
    void Frame() override;
    void Destroyed() override;

    void OnStartGame();
    void OnEndGame();
    void OnPlayerRespawn();
    void PlayEndLevelMusic();
    void MuteLoopSkatingSFX(bool mute);
    void PlayHitGroundSFX();
    void PlayRollOutOfGroundSFX();

private:
    void CheckGround();
};
