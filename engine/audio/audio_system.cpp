/*
 * Runs a world's sound once per frame from a render-stage hook: it first advances the playheads of
 * all registered sources, then, if a device is open, passes on their parameters and the listener's
 * place and volume. Sources add themselves when created and leave when destroyed. The static
 * listener and random calls act on the current world's system.
 */
#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"
#include "engine/graphics/graphics.h"

namespace engine {

namespace {

// The sound's generator must not repeat the world's draws.
constexpr std::uint64_t kSoundStream = 0x9e3779b97f4a7c15ull;

}  // namespace

// The seed is derived from the world's, so the same world seed gives the same sound choices.
AudioSystem::AudioSystem(World& world) : world_(world), random_(world.options().seed ^ kSoundStream) {
    // Presented with the frame, after the cameras have moved.
    hook_ = world_.AddHook(Stage::Render, [this](float) { Present(); });
}

// The hook captures this, so it must not outlive the system.
AudioSystem::~AudioSystem() { world_.RemoveHook(hook_); }

void AudioSystem::SetMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSystem::Register(AudioSource& source) { sources_.emplace_back(source); }

void AudioSystem::Unregister(AudioSource& source) {
    // Also drops references whose source is already gone.
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                  [&source](const Ref<AudioSource>& s) { return !s || s.get() == &source; }),
                   sources_.end());
}

void AudioSystem::Present() {
    double seconds = world_.unscaledFrameTime();
    // The loops walk a copy, so a change to sources_ during them cannot invalidate the iteration.
    // Playheads advance before the device is checked, which keeps them running without one.
    std::vector<Ref<AudioSource>> live = sources_;
    for (const Ref<AudioSource>& s : live)
        if (AudioSource* source = s.get()) source->Advance(seconds);
    audio_detail::Device* device = audio_detail::CurrentDevice();
    if (!device) return;
    for (const Ref<AudioSource>& s : live)
        if (AudioSource* source = s.get()) source->Present();
    // Without a main camera the listener sits at the world's origin, unrotated.
    Vec3 position(0), forward = vec3::forward, up = vec3::up;
    if (Camera* camera = Camera::main.get()) {
        const Transform& t = camera->transform();
        position = t.position();
        forward = t.rotation() * vec3::forward;
        up = t.rotation() * vec3::up;
    }
    audio_detail::SetListener(*device, position, forward, up, masterVolume_);
}

// The volume sent to the device is read back after clamping: 1.5 is stored and heard as 1.
void AudioListener::SetVolume(float volume) {
    World& world = World::Current();
    world.Subsystem<AudioSystem>().SetMasterVolume(volume);
    // Heard at once, not only from the end of the frame on.
    if (audio_detail::Device* device = audio_detail::CurrentDevice())
        audio_detail::SetListenerGain(*device, world.Subsystem<AudioSystem>().masterVolume());
}

// Asking creates the system if the world has none yet, which then answers 1.
float AudioListener::Volume() { return World::Current().Subsystem<AudioSystem>().masterVolume(); }

int AudioRandom::Range(int min, int max) { return World::Current().Subsystem<AudioSystem>().random().Range(min, max); }

float AudioRandom::Range(float min, float max) {
    return World::Current().Subsystem<AudioSystem>().random().Range(min, max);
}

}  // namespace engine
