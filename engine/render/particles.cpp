// Particle systems: emission, simulation at the Animation stage, presets.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/render/render.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;  // world units per second squared

// Runs every particle system of the world at the Animation stage, in the
// order they were made.
class ParticleWorld : public WorldSubsystem {
public:
    // The hook holds this object's address, so the destructor has to remove it. Otherwise the
    // world would go on calling Step on a destroyed object.
    explicit ParticleWorld(World& world) : world_(world) {
        hook_ = world.AddHook(Stage::Animation, [this](float dt) { Step(dt); });
    }
    ~ParticleWorld() override { world_.RemoveHook(hook_); }
    void Add(ParticleSystem& ps) { systems_.emplace_back(ps); }

private:
    // Drops references whose system is gone, then walks a copy of the list, so an Add made during
    // the loop cannot invalidate the iteration. Each reference is looked up again just before use,
    // because an earlier system's step may have ended a later one. Disabled systems are skipped
    // and their particles freeze where they are.
    void Step(float dt) {
        std::erase_if(systems_, [](const Ref<ParticleSystem>& r) { return !r; });
        for (const Ref<ParticleSystem>& r : std::vector<Ref<ParticleSystem>>(systems_))
            if (ParticleSystem* ps = r.get(); ps && ps->isActiveAndEnabled()) ps->Simulate(dt);
    }
    World& world_;
    int hook_ = 0;
    std::vector<Ref<ParticleSystem>> systems_;
};

}  // namespace

// Hands each new system its own seed, so two made together do not throw identical particles: the
// first gets 12345, the second 20264. The counter is atomic and wraps round on overflow.
std::uint32_t ParticleSystem::NextSeed() {
    static std::atomic<std::uint32_t> next{12345};
    return next.fetch_add(7919);
}

void ParticleSystem::Created() { world().Subsystem<ParticleWorld>().Add(*this); }

void ParticleSystem::Enabled() {
    // The burst waits for the first step, so settings made right after
    // AddComponent (which enables at once) still apply to it.
    if (!playOnEnable) return;
    // Start clears burstPending_, so the flag has to be set after it. A Stop or Play before the
    // first step cancels the waiting burst; Play emits its own at once instead.
    Start();
    burstPending_ = true;
}

void ParticleSystem::Destroyed() { particles_.clear(); }

// Rewinds the emission clock and drops the leftover fraction of a particle. Live particles stay.
void ParticleSystem::Start() {
    playing_ = true;
    time_ = 0;
    emitDebt_ = 0;
    burstPending_ = false;
}

void ParticleSystem::Play() {
    Start();
    if (burst > 0) Emit(burst);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Detach() { transform().SetParent(nullptr, true); }

// Interpolates from one random number, so a range may be negative or run backwards. Each call
// advances the generator: adding, removing or reordering calls changes what a given seed plays.
float ParticleSystem::Pick(Range r) {
    const float t = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_);
    return r.min + (r.max - r.min) * t;
}

// Adds up to count particles and stops at maxParticles; the rest are dropped, not owed. A count of
// zero or less does nothing.
void ParticleSystem::Emit(int count) {
    const Transform& t = transform();
    const Mat4 toWorld = t.LocalToWorld();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Vec3 localPos(0), localDir = vec3::forward;
        switch (shape) {
            case Shape::Point: {
                // Any direction.
                float z = Pick({-1, 1}), a = Pick({0, 2 * kPi});
                // With z uniform in [-1, 1] and a uniform turn, directions spread evenly over the
                // sphere. For z = 0.6 the radius s is 0.8. The max keeps rounding from putting a
                // negative number under the root.
                float s = std::sqrt(std::max(0.0f, 1 - z * z));
                localDir = {s * std::cos(a), s * std::sin(a), z};
                break;
            }
            case Shape::Cone: {
                // Picking the cosine, not the angle, spreads directions evenly over the cap
                // instead of crowding the axis. At 60 degrees z lies in [0.5, 1]; at 180 the cone
                // is the full sphere.
                float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * kDeg2Rad);
                float z = Pick({cosMax, 1}), a = Pick({0, 2 * kPi});
                float s = std::sqrt(std::max(0.0f, 1 - z * z));
                localDir = {s * std::cos(a), s * std::sin(a), z};
                break;
            }
            case Shape::Box:
                if (boxHollow > 0) {
                    // An elliptical ring across the box. With boxHollow 0.45 and boxSize.x 5, r
                    // lies in [0.225, 0.5], so the ring runs from 1.125 to 2.5 units along x. The
                    // cap of 0.99 keeps the ring from shrinking to nothing.
                    float a = Pick({0, 2 * kPi}), r = Pick({std::min(boxHollow, 0.99f), 1.0f}) * 0.5f;
                    localPos = {std::cos(a) * r * boxSize.x, std::sin(a) * r * boxSize.y, 0};
                } else {
                    localPos = {Pick({-0.5f, 0.5f}) * boxSize.x, Pick({-0.5f, 0.5f}) * boxSize.y, 0};
                }
                localPos.z = Pick({-0.5f, 0.5f}) * boxSize.z;
                break;
        }
        localPos += shapeOffset;
        Particle p;
        const Vec3 v = localDir * Pick(speed);
        if (worldSpace) {
            // The position takes the object's whole matrix, the velocity just its rotation, so
            // scaling the object moves the spawn points but leaves speeds in world units.
            p.position = Vec3(toWorld * Vec4(localPos, 1));
            p.velocity = t.rotation() * v;
        } else {
            p.position = localPos;
            p.velocity = v;
        }
        // One number drives all four channels, so a blended colour lies on the straight line from
        // colorA to colorB. With a palette of six, 0.5 picks entry 3; the min covers a number that
        // rounds up to 1.
        const float c = Pick({0, 1});
        if (!palette.empty())
            p.color = palette[std::min(palette.size() - 1, static_cast<std::size_t>(c * static_cast<float>(palette.size())))];
        else
            p.color = {colorA.r + (colorB.r - colorA.r) * c, colorA.g + (colorB.g - colorA.g) * c,
                   colorA.b + (colorB.b - colorA.b) * c, colorA.a + (colorB.a - colorA.a) * c};
        p.size = Pick(size);
        p.life = std::max(1e-3f, Pick(lifetime));
        p.angle = Pick({0, 360});
        p.spin = spin * (Pick({0, 1}) < 0.5f ? -1.0f : 1.0f);
        particles_.push_back(p);
    }
}

// Runs in a fixed order: waiting burst, ageing and moving, removal, steady emission. Burst
// particles therefore move in this same step, while steady ones start at age 0. A step of zero
// leaves a waiting burst waiting.
void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (burstPending_) {
        burstPending_ = false;
        if (playing_ && burst > 0) Emit(burst);
    }
    // Age and move; gravity pulls down the world (or the object's frame when local).
    Vec3 gravity = vec3::down * (kGravity * gravityModifier);
    if (!worldSpace) gravity = glm::inverse(transform().rotation()) * gravity;
    // Dividing keeps the factor in (0, 1] for any drag of zero or more, so a long step slows a
    // particle but cannot reverse it. Drag 1.6 over 0.1 s gives 1 / 1.16, about 0.86.
    const float damping = 1.0f / (1.0f + drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * damping;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
    }
    // Removal comes before emission, so the dead make room under maxParticles. It also comes
    // before the playing_ test, so a stopped system still runs its particles out.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (!playing_) return;
    time_ += dt;
    float emitting = dt;
    if (!looping && time_ >= duration) {
        // Counts just the part of the step before the end. With duration 0.4, a 0.02 s step that
        // reaches 0.41 emits for 0.01 s.
        emitting = std::max(0.0f, dt - (time_ - duration));
        playing_ = false;
    }
    // Carries the fraction over, so the rate holds at any frame rate: 150 per second at 60 frames
    // owes 2.5 a step, giving 2, then 3.
    emitDebt_ += rate * emitting;
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
}

namespace particles {

// Throws about 180 pieces: 120 at once and 150 per second for 0.4 s. Gravity against drag settles
// the fall near 9.81 * 0.35 / 1.6, about 2.1 units per second, which makes the flutter.
ParticleSystem& Confetti(SceneObject& object) {
    auto& ps = object.AddComponent<ParticleSystem>();
    ps.duration = 0.4f;
    ps.rate = 150;
    ps.burst = 120;
    ps.lifetime = {2.0f, 3.5f};
    ps.speed = {6.0f, 11.0f};
    ps.size = {0.12f, 0.22f};
    ps.palette = {{1.0f, 0.27f, 0.42f, 1}, {1.0f, 0.8f, 0.15f, 1}, {0.25f, 0.8f, 1.0f, 1},
                  {0.45f, 0.9f, 0.35f, 1}, {0.75f, 0.45f, 1.0f, 1}, {1, 1, 1, 1}};
    ps.fadeOut = false;
    ps.gravityModifier = 0.35f;
    ps.drag = 1.6f;
    ps.shape = ParticleSystem::Shape::Cone;
    ps.coneAngle = 35;
    ps.spin = 360;
    // Confetti goes up whatever the object faces: point the emitter's +z up.
    object.transform().SetRotation(rotation::FromTo(vec3::forward, vec3::up));
    return ps;
}

// About 16 streaks live at a time (45 per second, 0.35 s on average), well under the cap. The box
// is 10 deep and centred 9 ahead, so they start 4 to 14 units in front.
ParticleSystem& SpeedLines(SceneObject& object) {
    auto& ps = object.AddComponent<ParticleSystem>();
    ps.looping = true;
    ps.rate = 45;
    ps.lifetime = {0.25f, 0.45f};
    ps.speed = {-32, -22};  // toward the camera: the world rushing past
    ps.size = {0.015f, 0.03f};
    ps.colorA = {1, 1, 1, 0.55f};
    ps.colorB = {1, 1, 1, 0.85f};
    ps.shape = ParticleSystem::Shape::Box;
    ps.boxSize = {5.0f, 8.0f, 10.0f};  // around the view, ahead of the camera
    ps.boxHollow = 0.45f;              // keeps the middle of the picture clear
    ps.shapeOffset = {0, 0, 9};
    ps.worldSpace = false;
    ps.stretch = 0.06f;
    ps.maxParticles = 200;
    return ps;
}

// About 33 particles: 24 at once and some 9 more over 0.15 s.
ParticleSystem& CoinSparkle(SceneObject& object) {
    auto& ps = object.AddComponent<ParticleSystem>();
    ps.duration = 0.15f;
    ps.rate = 60;
    ps.burst = 24;
    ps.lifetime = {0.35f, 0.7f};
    ps.speed = {1.5f, 3.5f};
    ps.size = {0.06f, 0.14f};
    ps.colorA = {1.0f, 0.85f, 0.2f, 1};
    ps.colorB = {1.0f, 1.0f, 0.75f, 1};
    ps.gravityModifier = 0.2f;
    ps.drag = 3;
    ps.shape = ParticleSystem::Shape::Point;
    ps.spin = 180;
    return ps;
}

}  // namespace particles
}  // namespace engine
