// The mystery showcase's ambient sound: after a delay it starts its looping
// source from silence and fades it up a fixed step every frame.
#pragma once

#include "engine/audio/audio.h"
#include "engine/core/core.h"

class MysterySceneAudioLoad : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> helliAudio;  // the looping ambient sound
    float delayTime = 0;        // seconds before it starts
    float volumeFadeSpeed = 0;  // volume added per frame
    bool isPlayingEnabled = false;

    void Created() override;
    void Frame() override;
    void StartAudio();
};
