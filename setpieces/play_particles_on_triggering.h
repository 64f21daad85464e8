// A trigger that bursts its particles each time the rider passes through,
// optionally where the rider crossed it, with a sound, and optionally
// leaving the cameras' follow point where it is.
#pragma once

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"

class PlayParticlesOnTriggering : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> particles;  // designer
    bool changeParticleposition = false;
    bool playSfxOnTriggering = false;
    bool stopFollowCamera = false;
    engine::Ref<engine::AudioSource> sfxAudioSource;  // optional

    void TriggerEntered(engine::Collider& other) override;
};
