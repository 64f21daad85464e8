// Audio: clips, audio sources on scene objects, the listener's (master)
// volume, the output device, and the sound's own random generator.
//
// Game logic sees only the sources' own state: whether a clip is playing,
// where its playhead is, its loop, mute, volume and pitch. That state runs on
// the world's unscaled frame time whether or not an output device is open, so
// a ride behaves the same with sound, muted or silent; the device, when there
// is one, is told what to play. Starting a clip reaches the device at once
// (not at the end of the frame); volume, mute, pitch and positions are passed
// on once per frame, after the cameras have moved.
//
// Clips are decoded once (OGG Vorbis) and shared. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace engine {

namespace audio_detail {
// A voice playing on the output device; stale once the voice was reused or
// the device closed.
struct VoiceId {
    int slot = -1;
    std::uint64_t serial = 0;
};
}  // namespace audio_detail

// A decoded sound: 16-bit samples, interleaved when stereo.
class AudioClip {
public:
    // An OGG Vorbis file; later loads of the same file share the clip. Its
    // channels, rate and length come from the file's headers at once; its
    // samples are decoded when first asked for (only the output device asks,
    // so a run without one never decodes). A missing or unreadable file gives
    // null and an error line.
    static std::shared_ptr<const AudioClip> Load(const std::filesystem::path& path);
    // A clip made in code (tests, generated tones).
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<std::int16_t> samples,
                                                        int channels, int sampleRate);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // frames() * channels() samples (decoded on the first call for a loaded file).
    const std::vector<std::int16_t>& samples() const;
    std::size_t frames() const { return frames_; }
    double length() const { return sampleRate_ > 0 ? static_cast<double>(frames()) / sampleRate_ : 0; }  // seconds

    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate);
    // A file's clip, decoded later: `frames` as its headers give it.
    AudioClip(std::string name, std::filesystem::path file, std::size_t frames, int channels, int sampleRate);

private:
    std::string name_;
    std::filesystem::path file_;  // still to decode when not empty
    mutable std::vector<std::int16_t> samples_;
    mutable bool decoded_ = false;
    std::size_t frames_ = 0;
    int channels_ = 1;
    int sampleRate_ = 44100;
};

using ClipRef = std::shared_ptr<const AudioClip>;

// A sound player on a scene object. Its clip plays from the start on Play,
// loops if `loop`, and stops by itself at its end otherwise; one-shots play
// over it and over each other, each to its end, with the source's volume,
// pitch and mute as they change. Disabling the source stops everything.
class AudioSource : public Behaviour {
public:
    ClipRef clip;
    bool loop = false;
    bool mute = false;          // keeps playing (the playhead moves), silently
    float volume = 1.0f;        // [0, 1]
    float pitch = 1.0f;         // playback rate; also shifts the tone
    bool playOnEnable = false;  // start the clip whenever the source becomes enabled
    // Spatial sources sound from their object's position, fading with the
    // distance to the listener beyond minDistance; others are heard the same
    // everywhere.
    bool spatial = false;
    float minDistance = 8.0f;    // world units
    float maxDistance = 120.0f;  // world units: no further fading beyond

    // Plays the clip from the start; cuts the clip that was playing (not the
    // one-shots). Nothing happens without a clip or while disabled.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // The clip is playing (muted or not); one-shots do not count.
    bool isPlaying() const { return main_.has_value(); }
    // Seconds into the clip, 0 when stopped.
    double time() const { return main_ ? main_->position : 0; }
    // Plays clip once over whatever this source plays, at volumeScale times
    // the source's volume. Nothing happens for a null clip or while disabled.
    void PlayOneShot(const ClipRef& clip, float volumeScale = 1.0f);
    // The clips of the one-shots still sounding, oldest first.
    std::vector<const AudioClip*> oneShots() const;

    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void Destroyed() override;

private:
    friend class AudioSystem;
    struct Voice {
        ClipRef clip;
        double position = 0;  // seconds into the clip
        float volumeScale = 1;
        audio_detail::VoiceId device;
    };
    void StartVoice(Voice& voice, bool looping);
    // Advances the playheads by `seconds` of real time; drops what has ended.
    void Advance(double seconds);
    void Present();

    std::optional<Voice> main_;
    std::vector<Voice> oneShots_;
};

// The listener: where sound is heard (the main camera, when there is one) and
// the master volume every source is scaled by.
struct AudioListener {
    static void SetVolume(float volume);  // [0, 1]; 1 when a world starts
    static float Volume();
};

// A random generator of the sound's own, seeded from the world's seed: clip
// choices and pitch variations draw from it, never from the world's, so a
// seeded ride is the same whether sound plays or not.
struct AudioRandom {
    static int Range(int min, int max);          // [min, max)
    static float Range(float min, float max);    // [min, max]
};

// The output device, one per process. Without one everything plays silently.
struct AudioDevice {
    // Opens the default output (or the named one). OpenAL Soft chooses the
    // backend; ALSOFT_CONF and ALSOFT_DRIVERS steer it (tests write a
    // configuration with the wave-file backend). When no device opens, one
    // information line says the game runs without sound, and false.
    static bool Open(const std::string& deviceName = "");
    // Closes the device (a wave-file output is complete after this).
    static void Close();
    static bool IsOpen();
};

// The world's audio: its sources, the listener volume and the sound's
// generator. Made by the first source or listener call of a world.
class AudioSystem : public WorldSubsystem {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);
    RandomGenerator& random() { return random_; }

private:
    friend class AudioSource;
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Present();

    World& world_;
    int hook_ = -1;
    float masterVolume_ = 1.0f;
    RandomGenerator random_;
    std::vector<Ref<AudioSource>> sources_;  // in the order they were created
};

}  // namespace engine
