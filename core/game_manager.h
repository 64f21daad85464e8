// The level's state: whether this is a mystery level and whether the level
// has ended (won or lost). Listens to the hub's win and lose events, and
// plays the coin pickups' sound.
#pragma once

#include "engine/audio/audio.h"
#include "engine/core/core.h"

class GameManager : public engine::Behaviour {
public:
    // The level's state holder; set when the object is created.
    static inline engine::Ref<GameManager> Instance;

    engine::Ref<engine::AudioSource> audioSource;  // designer: plays PlayAudioSFX's sounds
    bool isMysteryLevel = false;  // designer: true in the scenes of mystery levels
    bool isGameEnd = false;       // the level has been won or lost

    void Created() override;
    void FirstFrame() override;
    void Destroyed() override;

    // Handler of OnWinGame and OnLooseGame.
    void OnGameEnd();
    // Plays audioClip on audioSource from the start, at a random pitch in
    // [0.95, 1.05]; a new call cuts the sound before.
    void PlayAudioSFX(const engine::ClipRef& audioClip);
};
