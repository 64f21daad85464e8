// A coin on the course. It starts spinning after a random moment (so the
// coins of a level spin out of step) and is collected, once, by whatever
// enters its trigger: a short buzz, its effect, the coins credited at once,
// a coin pack flying to the counter, its sound, and it is gone.
#pragma once

#include <cstdint>
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/render/render.h"

class CoinController : public engine::Behaviour {
public:
    bool rotate = false;              // spinning now
    float rotateSpeed = 180;          // degrees per second about the coin's own up axis
    std::int32_t OnCollectValue = 1;  // coins added when collected
    engine::Ref<engine::ParticleSystem> OnCollectVFX;  // a child of the coin
    engine::ClipRef OnCollectSFX;                      // the collect sound

    // Length of the buzz of a pickup, milliseconds.
    static constexpr int kVibrationMilliseconds = 7;

    void FirstFrame() override;
    void Frame() override;
    void TriggerEntered(engine::Collider& other) override;

    bool collected() const { return collected_; }

private:
    engine::Sequence StartRotating();
    bool collected_ = false;
};
