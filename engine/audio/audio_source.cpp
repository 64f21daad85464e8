/*
 * Keeps each source's playheads and mirrors them to the output device. Play, PlayOneShot and Stop
 * change both at once; after that AudioSystem calls Advance and then Present each frame. When a
 * sound ends is decided from the clip's length and the time passed, not by asking the device, so
 * the state is the same without one.
 */
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"

namespace engine {

namespace {

audio_detail::VoiceParams ParamsOf(const AudioSource& s, float volumeScale, bool looping) {
    audio_detail::VoiceParams p;
    // Mute sends zero gain rather than stopping the voice. Otherwise volume 0.5 with scale 0.6
    // gives 0.3, and a negative volume counts as zero.
    p.gain = s.mute ? 0.0f : std::max(0.0f, s.volume) * volumeScale;
    p.pitch = s.pitch;
    p.looping = looping;
    p.spatial = s.spatial;
    p.position = s.transform().position();
    p.minDistance = s.minDistance;
    p.maxDistance = s.maxDistance;
    return p;
}

void Silence(const audio_detail::VoiceId& id) {
    if (audio_detail::Device* device = audio_detail::CurrentDevice()) audio_detail::StopVoice(*device, id);
}

}  // namespace

void AudioSource::Created() { world().Subsystem<AudioSystem>().Register(*this); }

void AudioSource::Enabled() {
    if (playOnEnable) Play();
}

void AudioSource::Disabled() { Stop(); }

void AudioSource::Destroyed() {
    Stop();
    if (AudioSystem* audio = world().FindSubsystem<AudioSystem>()) audio->Unregister(*this);
}

void AudioSource::StartVoice(Voice& voice, bool looping) {
    // With no device the handle stays empty, and the voice remains silent to its end even if a
    // device opens meanwhile.
    if (audio_detail::Device* device = audio_detail::CurrentDevice())
        voice.device = audio_detail::StartVoice(*device, voice.clip, voice.position, ParamsOf(*this, voice.volumeScale, looping));
}

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    if (main_) Silence(main_->device);
    // The voice holds its own reference to the clip, so assigning another to the source does not
    // affect what is playing.
    main_ = Voice{clip, 0, 1, {}};
    StartVoice(*main_, loop);
}

void AudioSource::Stop() {
    if (main_) Silence(main_->device);
    main_.reset();
    for (Voice& v : oneShots_) Silence(v.device);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const ClipRef& oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    oneShots_.push_back(Voice{oneShot, 0, volumeScale, {}});
    // Started after it is stored, so that the device's handle lands in the list's entry, where
    // Stop and Present find it.
    StartVoice(oneShots_.back(), false);
}

std::vector<const AudioClip*> AudioSource::oneShots() const {
    std::vector<const AudioClip*> out;
    for (const Voice& v : oneShots_) out.push_back(v.clip.get());
    return out;
}

void AudioSource::Advance(double seconds) {
    // Seconds of clip, not of real time: 0.02 s at pitch 2 moves the playhead 0.04 s.
    double step = seconds * std::clamp(static_cast<double>(pitch), 0.05, 4.0);
    if (main_) {
        double length = main_->clip->length();
        main_->position += step;
        if (main_->position >= length) {
            // loop is read at the moment the end is reached, so clearing it lets the current pass
            // finish. A clip of zero length ends even when looping, as fmod by zero gives no
            // number.
            if (loop && length > 0) {
                // Keeps the overshoot, even across several passes: 5.5 s into a 2 s clip becomes
                // 1.5 s.
                main_->position = std::fmod(main_->position, length);
            } else {
                Silence(main_->device);
                main_.reset();
            }
        }
    }
    for (std::size_t i = 0; i < oneShots_.size();) {
        Voice& v = oneShots_[i];
        v.position += step;
        if (v.position >= v.clip->length()) {
            Silence(v.device);
            // The next voice moves into index i, so i advances only when a voice is kept. Erasing
            // in place keeps the oldest first.
            oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void AudioSource::Present() {
    audio_detail::Device* device = audio_detail::CurrentDevice();
    if (!device) return;
    if (main_) audio_detail::UpdateVoice(*device, main_->device, ParamsOf(*this, 1, loop));
    for (Voice& v : oneShots_) audio_detail::UpdateVoice(*device, v.device, ParamsOf(*this, v.volumeScale, false));
}

}  // namespace engine
