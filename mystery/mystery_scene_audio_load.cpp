/*
 * Waits delayTime seconds, starts the source at volume 0, then adds volumeFadeSpeed per frame
 * until the volume reaches 1, where it is clamped and the component switches itself off.
 */
#include "mystery/mystery_scene_audio_load.h"

void MysterySceneAudioLoad::Created() { CallAfter(delayTime, &MysterySceneAudioLoad::StartAudio); }

void MysterySceneAudioLoad::StartAudio() {
    isPlayingEnabled = true;
    if (helliAudio) {
        helliAudio->volume = 0;
        helliAudio->Play();
    }
}

void MysterySceneAudioLoad::Frame() {
    if (!isPlayingEnabled) return;
    if (!helliAudio) return;
    // A fixed step per frame, whatever the frame's length.
    helliAudio->volume += volumeFadeSpeed;
    if (helliAudio->volume >= 1) {
        helliAudio->volume = 1;
        SetEnabled(false);
    }
}
