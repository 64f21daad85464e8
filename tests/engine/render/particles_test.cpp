// Particle systems: emission, lifetimes, their own randomness, drawing.
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "render_support.h"

namespace {

using engine::ParticleSystem;

// The world's draws after some frames, with or without an effect playing.
std::vector<float> WorldDraws(bool withEffect) {
    // Both runs need the same seed, or their draws would differ even without an effect.
    engine::World world(engine::WorldOptions{.seed = 42});
    if (withEffect) {
        auto& o = world.CreateObject("effect");
        auto& ps = engine::particles::Confetti(o);
        // Looping keeps the effect emitting through all 30 frames.
        ps.looping = true;
    }
    std::vector<float> draws;
    for (int i = 0; i < 30; ++i) {
        world.Frame();
        // Drawing after every frame means that a single number taken by the effect would shift all
        // later values.
        draws.push_back(world.random().Value());
    }
    return draws;
}

TEST(RenderParticles, EffectsNeverShiftTheWorldsRandomDraws) {
    EXPECT_EQ(WorldDraws(true), WorldDraws(false));
}

TEST(RenderParticles, EmitsBurstAndRateForItsDurationThenDiesOut) {
    engine::World world;
    auto& o = world.CreateObject("effect");
    // Kept inactive while the fields are set, so that it cannot start playing with the defaults.
    o.SetActive(false);
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.burst = 10;
    ps.rate = 60;           // one per frame at 60 frames per second
    ps.duration = 0.5f;     // 30 frames
    ps.lifetime = {2, 2};
    EXPECT_FALSE(ps.isPlaying());
    o.SetActive(true);  // plays on activation; the burst leaves at the next step
    EXPECT_TRUE(ps.isPlaying());
    world.RunFrames(1);
    // The burst of 10 plus one from the rate in the first frame.
    EXPECT_EQ(ps.particles().size(), 11u);
    world.RunFrames(59);  // one second
    EXPECT_FALSE(ps.isPlaying());
    // Emission stops after 30 frames, giving 10 + 30 = 40, and none has reached its two seconds
    // yet. The tolerance of 1 allows for rounding at the last emitting frame.
    EXPECT_NEAR(static_cast<double>(ps.particles().size()), 40.0, 1.0);
    // Now at 210 frames, or 3.5 seconds; the last particle left at about 0.5 and was gone by about
    // 2.5.
    world.RunFrames(150);  // every particle has lived its two seconds
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_FALSE(ps.isAlive());

    ps.looping = true;
    ps.Play();
    // Two seconds is four times the duration, so only looping can keep it playing.
    world.RunFrames(120);
    EXPECT_TRUE(ps.isPlaying());
    ps.Stop();
    world.RunFrames(1);
    const auto left = ps.particles().size();
    world.RunFrames(10);
    // After Stop, live particles may die but no new ones may join them.
    EXPECT_LE(ps.particles().size(), left);
}

TEST(RenderParticles, GravityPullsWorldSpaceParticlesDown) {
    engine::World world;
    auto& o = world.CreateObject("effect");
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.burst = 20;
    ps.rate = 0;
    // With no starting speed and a point shape, gravity alone moves the particles, so the fall can
    // be predicted.
    ps.speed = {0, 0};
    ps.shape = ParticleSystem::Shape::Point;
    ps.gravityModifier = 1;
    // Lives longer than the one second simulated, so all 20 are still there to measure.
    ps.lifetime = {5, 5};
    ps.Play();
    // Moving the emitter after emission leaves world-space particles behind.
    o.transform().SetPosition({10, 0, 0});
    world.RunFrames(60);
    ASSERT_EQ(ps.particles().size(), 20u);
    for (const auto& p : ps.particles()) {
        EXPECT_NEAR(p.position.x, 0, 1e-4);
        // 0.5 * 9.81 * 1 is about 4.9; the tolerance leaves room for the error of moving in 60
        // separate steps.
        EXPECT_NEAR(p.position.y, -4.9, 0.2);  // half g t^2 after one second
    }
}

TEST(RenderParticles, DetachKeepsTheWorldPose) {
    engine::World world;
    auto& parent = world.CreateObject("rider");
    parent.transform().SetPosition({1, 2, 3});
    auto& child = world.CreateObject("dust", &parent.transform());
    child.transform().SetLocalPosition({0, 1, 0});
    auto& ps = child.AddComponent<ParticleSystem>();
    ps.Detach();
    EXPECT_EQ(child.transform().parent(), nullptr);
    // The parent's y of 2 plus the local 1 gives 3, which must survive losing the parent.
    EXPECT_NEAR(child.transform().position().y, 3, 1e-5);
    // If the child still followed, its x would drop from 1 to 0.
    parent.transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(child.transform().position().x, 1, 1e-5);
}

TEST(RenderParticles, AllLiveParticlesDrawInOneCall) {
    engine::World world;
    auto& cam = world.CreateObject("camera");
    cam.AddComponent<engine::Camera>().MakeMain();
    auto& a = world.CreateObject("confetti");
    a.transform().SetPosition({-1, 0, 6});
    engine::particles::Confetti(a);
    auto& b = world.CreateObject("sparkle");
    b.transform().SetPosition({1, 0, 6});
    engine::particles::CoinSparkle(b);
    auto& lines = world.CreateObject("lines", &cam.transform());
    engine::particles::SpeedLines(lines);
    auto& renderer = world.Subsystem<engine::Renderer>();
    auto options = test::Offscreen(270, 480);
    // Shadows would add draw calls and spoil the exact count of 2.
    options.shadows = false;
    TR_OPEN_OR_SKIP(renderer, options);
    world.RunFrames(10);
    const auto before = renderer.stats();
    // The three effects together must be numerous, or a single particle draw call would prove
    // little.
    EXPECT_GT(before.particles, 100);
    EXPECT_EQ(before.drawCalls, 2);  // sky and particles
    renderer.Screenshot("/tmp/render_particles.png");
}

}  // namespace
