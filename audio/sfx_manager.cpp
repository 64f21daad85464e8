/*
 * Plays effects as one-shots through one source, and stays silent without it.
 */
#include "audio/sfx_manager.h"

void SFXManager::Created() { Instance = this; }

engine::ClipRef SFXManager::RandomClip(const std::vector<engine::ClipRef>& clips) {
    if (clips.empty()) return nullptr;
    // Relies on Range excluding its upper bound: three clips need an index from 0 to 2.
    return clips[static_cast<std::size_t>(engine::AudioRandom::Range(0, static_cast<int>(clips.size())))];
}

void SFXManager::PlayBodyImpactSFX() { PlaySFX(RandomClip(BoodyImpactSFXs)); }

void SFXManager::PlayPainSFX() { PlaySFX(RandomClip(PainSFX)); }

void SFXManager::PlayScreamSFX() {
    if (isScreamSFXPlayed) return;
    PlaySFX(RandomClip(ScreamSFX));
    // Set even if the list was empty or no source was there.
    isScreamSFXPlayed = true;
}

void SFXManager::PlayOnHitFinalObstacleSFX() { PlaySFX(FinalHitSFX); }

void SFXManager::PlaySFX(const engine::ClipRef& sfx) {
    if (SFXAudioSource) SFXAudioSource->PlayOneShot(sfx);
}
