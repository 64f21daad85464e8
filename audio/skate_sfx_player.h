// The skateboard's (and the roller skates') sounds: the rolling loop, muted
// in the air, take-off and landing sounds and the dance music. It tests the
// ground below it every frame.
#pragma once

#include "audio/ride_sfx_player.h"

class SkateSFXPlayer : public RideSFXPlayer {
public:
    engine::Ref<engine::AudioSource> LoopSkatingAudioSource;  // looping; plays throughout, muted in the air
    std::vector<engine::ClipRef> RollOutOfGroundSFX;

    void Frame() override;

    void OnStartGame() override;
    void OnEndGame() override;
    void OnPlayerRespawn() override;
    void MuteLoopSkatingSFX(bool mute);
    void PlayHitGroundSFX() override;
    void PlayRollOutOfGroundSFX();

private:
    void LeaveGround() override { PlayRollOutOfGroundSFX(); }
};
