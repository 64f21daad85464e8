// The output device behind the audio sources (private to engine/audio): a
// pool of voices over OpenAL Soft. All calls are cheap and never wait.
#pragma once

#include "engine/audio/audio.h"

namespace engine::audio_detail {

struct VoiceParams {
    float gain = 1;
    float pitch = 1;
    bool looping = false;
    bool spatial = false;
    Vec3 position{0, 0, 0};  // world frame
    float minDistance = 8;
    float maxDistance = 120;
};

// Null when no device is open.
class Device;
Device* CurrentDevice();

VoiceId StartVoice(Device& device, const ClipRef& clip, double offsetSeconds, const VoiceParams& params);
void UpdateVoice(Device& device, const VoiceId& voice, const VoiceParams& params);
void StopVoice(Device& device, const VoiceId& voice);
// The listener in the world frame (left-handed: x right, y up, z forward).
void SetListener(Device& device, Vec3 position, Vec3 forward, Vec3 up, float gain);
void SetListenerGain(Device& device, float gain);

}  // namespace engine::audio_detail
