// Shakes: impulse shapes, the field of impulses under way, their sources and
// the camera extension that feels them.
#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"

namespace engine {

namespace {

// A well-mixed 64-bit hash (splitmix64's finaliser).
std::uint64_t Mix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A phase in [0, 2 pi) from the impulse's seed and a channel number.
float Phase(std::uint64_t seed, unsigned channel) {
    // Multiplying by 16 gives each seed sixteen slots of its own. Wobble uses slots 0 to 11 (two
    // for each of six channels), so neighbouring impulses never share a hash input.
    const std::uint64_t h = Mix64(seed * 16 + channel);
    // The shift keeps the top 24 bits, which a float holds exactly, so the quotient stays below 1.
    return static_cast<float>(h >> 40) / static_cast<float>(1ull << 24) * 2.0f * kPi;
}

// Smooth wobble in [-1, 1]: two sines at unrelated frequencies.
float Wobble(std::uint64_t seed, unsigned channel, float time, float frequency) {
    const float w = 2.0f * kPi * frequency * time;
    // The weights add up to 1, which bounds the sum to [-1, 1].
    return 0.6f * std::sin(w + Phase(seed, 2 * channel)) +
           0.4f * std::sin(w * 1.93f + Phase(seed, 2 * channel + 1));
}

float SmoothStep(float t) {
    t = Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float ImpulseShape::Envelope(float time) const {
    if (time < 0 || time >= Duration()) return 0;
    // With an attack of zero this test fails for every time that gets here, so the division never
    // sees zero.
    if (time < attack) return SmoothStep(time / attack);
    time -= attack;
    if (time < sustain) return 1;
    time -= sustain;
    // With the default shape, time 0.375 leaves 0.225 of the 0.45 decay: SmoothStep(0.5) is 0.5,
    // so the strength is 0.5.
    return 1.0f - SmoothStep(time / decay);
}

void ImpulseField::Add(const ImpulseShape& shape, float force) {
    const double now = world_.gameTime();
    // Finished impulses are dropped only here. Until the next Add they stay in the list, where
    // Envelope gives them zero strength.
    std::erase_if(impulses_, [now](const Impulse& i) { return now - i.start >= i.shape.Duration(); });
    impulses_.push_back({shape, force, now, nextSeed_++});
}

ImpulseField::Sample ImpulseField::SampleAt(double time) const {
    Sample sum;
    for (const Impulse& i : impulses_) {
        // Subtracted as doubles before narrowing, so a long game time does not coarsen the shake.
        const auto t = static_cast<float>(time - i.start);
        const float strength = i.shape.Envelope(t) * i.force;
        if (strength == 0) continue;
        for (unsigned axis = 0; axis < 3; ++axis) {
            sum.displacement[static_cast<int>(axis)] +=
                strength * i.shape.amplitude * Wobble(i.seed, axis, t, i.shape.frequency);
            // Channels 3 to 5 have phases of their own, so the turn does not simply copy the
            // displacement.
            sum.rotation[static_cast<int>(axis)] +=
                strength * i.shape.rotationAmplitude * Wobble(i.seed, axis + 3, t, i.shape.frequency);
        }
    }
    return sum;
}

int ImpulseField::ActiveCount() const {
    const double now = world_.gameTime();
    return static_cast<int>(std::count_if(impulses_.begin(), impulses_.end(),
                                          [now](const Impulse& i) { return now - i.start < i.shape.Duration(); }));
}

void ImpulseSource::GenerateImpulse(float force) {
    if (!isActiveAndEnabled()) return;
    ImpulseField::Of(world()).Add(shape, force);
}

void ImpulseListener::PostStage(VirtualCamera& /*camera*/, CameraStage stage, CameraState& state, float /*dt*/) {
    // PostStage runs after all four stages; without this test the shake would be added four times
    // per update.
    if (stage != CameraStage::Noise) return;
    const ImpulseField::Sample shake = ImpulseField::Of(world()).SampleNow();
    state.positionCorrection += shake.displacement * gain;
    if (useRotation && shake.rotation != vec3::zero)
        state.rotationCorrection = state.rotationCorrection * rotation::Euler(shake.rotation * gain);
}

}  // namespace engine
