// The level's sound-effects player. It plays the crash sounds the ride and
// the ragdoll ask for (body impacts, pain, one scream per scene, the finish
// hit) as overlapping one-shots on one source. The vehicle players
// (BicycleSFXPlayer, SkateSFXPlayer, through RideSFXPlayer) add the riding
// sounds.
#pragma once

#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"

class SFXManager : public engine::Behaviour {
public:
    // The level's player: whichever of the three classes the level holds.
    static inline engine::Ref<SFXManager> Instance;

    engine::Ref<engine::AudioSource> SFXAudioSource;  // plays every effect as a one-shot
    std::vector<engine::ClipRef> BoodyImpactSFXs;
    std::vector<engine::ClipRef> ScreamSFX;
    std::vector<engine::ClipRef> PainSFX;
    engine::ClipRef FinalHitSFX;
    bool isScreamSFXPlayed = false;  // a scream has been played in this scene

    void Created() override;

    void PlayBodyImpactSFX();
    void PlayPainSFX();
    // Only the first call of the scene screams.
    void PlayScreamSFX();
    void PlayOnHitFinalObstacleSFX();
    void PlaySFX(const engine::ClipRef& sfx);

protected:
    // A clip chosen uniformly with the sound's own generator; null for an
    // empty list (which then plays nothing).
    static engine::ClipRef RandomClip(const std::vector<engine::ClipRef>& clips);
};
