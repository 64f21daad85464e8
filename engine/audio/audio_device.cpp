/*
 * Plays clips through a pool of OpenAL sources and one buffer per clip, all owned by a single
 * Device that exists between Open and Close. StartVoice takes a slot from the pool, stamps it with
 * a new serial and hands back slot and serial as the voice's handle. Later updates and stops look
 * the handle up and do nothing if the slot has since been freed or given to another voice, so
 * callers may keep old handles.
 */
#include "engine/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace engine {

namespace audio_detail {

namespace {

constexpr int kMaxVoices = 48;  // OpenAL Soft mixes up to 256; a ride needs a dozen

// OpenAL's frame is right-handed with -z ahead; ours is left-handed with +z ahead.
void ToAl(const Vec3& v, ALfloat out[3]) {
    // The same flip serves points and directions: (1, 2, 3) becomes (1, 2, -3).
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

}  // namespace

class Device {
public:
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    struct Slot {
        ALuint source = 0;
        std::uint64_t serial = 0;  // of the voice it plays; 0 when free
    };
    std::vector<Slot> slots;
    struct Buffer {
        ALuint id = 0;
        ClipRef clip;  // keeps the key alive while the buffer exists
    };
    std::unordered_map<const AudioClip*, Buffer> buffers;

    ~Device() {
        // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
        // source. The context must no longer be current when it is destroyed, and the device
        // closes last.
        for (Slot& s : slots) {
            alSourceStop(s.source);
            alDeleteSources(1, &s.source);
        }
        for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.id);
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }

    // Uploads a clip on its first use and returns the same buffer from then on. Buffers stay until
    // the device closes, and so do their clips, so a clip's address cannot be reused as the key of
    // another.
    ALuint BufferFor(const ClipRef& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) return it->second.id;
        ALuint id = 0;
        alGenBuffers(1, &id);
        ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(id, format, clip->samples().data(),
                     static_cast<ALsizei>(clip->samples().size() * sizeof(std::int16_t)), clip->sampleRate());
        buffers.emplace(clip.get(), Buffer{id, clip});
        return id;
    }

    Slot* Find(const VoiceId& voice) {
        if (voice.slot < 0 || voice.slot >= static_cast<int>(slots.size())) return nullptr;
        Slot& s = slots[static_cast<std::size_t>(voice.slot)];
        // A handle {3, 17} stops matching once slot 3 carries serial 21. The zero test keeps an
        // empty handle from matching a free slot.
        return s.serial == voice.serial && voice.serial != 0 ? &s : nullptr;
    }

    // A free voice, a finished one, a new one, or else the oldest.
    int Acquire() {
        // The slot returned may still hold a finished or sounding voice, so the caller has to stop
        // the source and restamp the slot.
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].serial == 0) return static_cast<int>(i);
            ALint state = 0;
            alGetSourcei(slots[i].source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED || state == AL_INITIAL) return static_cast<int>(i);
        }
        if (static_cast<int>(slots.size()) < kMaxVoices) {
            ALuint source = 0;
            // Clears any earlier error, so that the check below speaks for alGenSources alone. If
            // no source can be made, the search falls through to taking over a voice in use.
            alGetError();
            alGenSources(1, &source);
            if (alGetError() == AL_NO_ERROR) {
                Slot s;
                s.source = source;
                slots.push_back(s);
                return static_cast<int>(slots.size() - 1);
            }
        }
        if (slots.empty()) return -1;
        // Serials grow with each start, so the smallest belongs to the voice started longest ago,
        // looping or not: of 40, 12 and 55 the second slot is taken.
        auto oldest = std::min_element(slots.begin(), slots.end(),
                                       [](const Slot& a, const Slot& b) { return a.serial < b.serial; });
        return static_cast<int>(oldest - slots.begin());
    }
};

namespace {

Device*& Current() {
    static Device* device = nullptr;
    return device;
}

// Not reset when the device closes, so handles from a closed device cannot match voices of the
// next one.
std::uint64_t& NextSerial() {
    static std::uint64_t serial = 0;
    return serial;
}

void Apply(ALuint source, const VoiceParams& p) {
    alSourcef(source, AL_GAIN, std::max(0.0f, p.gain));
    // The same limits as in AudioSource::Advance; if they differed, the playhead and the heard
    // sound would drift apart.
    alSourcef(source, AL_PITCH, std::clamp(p.pitch, 0.05f, 4.0f));
    alSourcei(source, AL_LOOPING, p.looping ? AL_TRUE : AL_FALSE);
    if (p.spatial) {
        ALfloat pos[3];
        ToAl(p.position, pos);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcefv(source, AL_POSITION, pos);
        // With the clamped inverse distance model the gain is min / distance between the two
        // limits: for 8 and 120 it is full up to 8 units, half at 16, and stays at 8/120 beyond
        // 120. The bounds here keep the reference above zero and the maximum no nearer than
        // minDistance.
        alSourcef(source, AL_REFERENCE_DISTANCE, std::max(0.01f, p.minDistance));
        alSourcef(source, AL_MAX_DISTANCE, std::max(p.minDistance, p.maxDistance));
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        const ALfloat zero[3] = {0, 0, 0};
        // Placed on the listener itself with no rolloff, so distance has no effect. Both branches
        // set these three properties, since a pooled source still has those of its previous voice.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcefv(source, AL_POSITION, zero);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

}  // namespace

Device* CurrentDevice() { return Current(); }

VoiceId StartVoice(Device& device, const ClipRef& clip, double offsetSeconds, const VoiceParams& params) {
    // For a file's clip this is where the first play decodes the samples.
    if (!clip || clip->samples().empty()) return {};
    int slot = device.Acquire();
    if (slot < 0) return {};
    Device::Slot& s = device.slots[static_cast<std::size_t>(slot)];
    // OpenAL does not accept a new buffer on a playing source, so it is stopped first. The
    // parameters are set before playing, so the sound does not begin with the previous voice's
    // gain or pitch.
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, static_cast<ALint>(device.BufferFor(clip)));
    Apply(s.source, params);
    if (offsetSeconds > 0) alSourcef(s.source, AL_SEC_OFFSET, static_cast<ALfloat>(offsetSeconds));
    alSourcePlay(s.source);
    s.serial = ++NextSerial();
    return {slot, s.serial};
}

void UpdateVoice(Device& device, const VoiceId& voice, const VoiceParams& params) {
    if (Device::Slot* s = device.Find(voice)) Apply(s->source, params);
}

void StopVoice(Device& device, const VoiceId& voice) {
    if (Device::Slot* s = device.Find(voice)) {
        alSourceStop(s->source);
        // Frees the slot for Acquire and makes the handle stale.
        s->serial = 0;
    }
}

void SetListener(Device&, Vec3 position, Vec3 forward, Vec3 up, float gain) {
    ALfloat pos[3];
    ToAl(position, pos);
    ALfloat orientation[6];
    // OpenAL takes six numbers here: the forward direction, then up.
    ToAl(forward, orientation);
    ToAl(up, orientation + 3);
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

void SetListenerGain(Device&, float gain) { alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f)); }

}  // namespace audio_detail

bool AudioDevice::Open(const std::string& deviceName) {
    using audio_detail::Current;
    // An open device is kept even if another name is asked for.
    if (Current()) return true;
    // OpenAL Soft's own error lines (a missing ALSA card, say) would say the
    // same as our one line below; ALSOFT_LOGLEVEL set by hand still wins.
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    // Mixing 100 times a second keeps a sound within a few frames of its
    // event (OpenAL Soft's own default mixes in 23 ms periods, three deep).
    const ALCint attributes[] = {ALC_REFRESH, 100, 0};
    ALCcontext* context = device ? alcCreateContext(device, attributes) : nullptr;
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
        Log::Info("no sound device: the game runs without sound");
        return false;
    }
    auto* d = new audio_detail::Device;
    d->device = device;
    d->context = context;
    // The distance model belongs to the current context, so it is set after the context is made
    // current.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    Current() = d;
    return true;
}

void AudioDevice::Close() {
    // Harmless with no device open, as deleting null does nothing.
    delete audio_detail::Current();
    audio_detail::Current() = nullptr;
}

bool AudioDevice::IsOpen() { return audio_detail::Current() != nullptr; }

}  // namespace engine
