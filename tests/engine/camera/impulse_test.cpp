// Shakes: a source's impulse displaces a listening camera and dies away; it
// repeats exactly and leaves the world's random numbers alone.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "camera_test_support.h"

using camtest::Near;
using camtest::Rig;
using engine::ImpulseListener;
using engine::ImpulseSource;
using engine::Vec3;

namespace {

// A still camera that listens for impulses, and a source on another object. The camera is the only
// virtual one in the scene, so it is live at its default priority.
struct ShakeScene {
    Rig rig;
    engine::VirtualCamera& camera = rig.Camera("ride", {0, 3, -6});
    ImpulseSource& source = rig.world->CreateObject("rider").AddComponent<ImpulseSource>();

    ShakeScene() {
        camera.object().AddComponent<ImpulseListener>();
        // Attack, sustain and decay add up to 0.4 s, which is 24 frames at 60 a second; the frame
        // counts in the tests rest on this sum.
        source.shape = {.attack = 0.05f, .sustain = 0.1f, .decay = 0.25f, .amplitude = 0.5f,
                        .rotationAmplitude = 2.0f, .frequency = 10.0f};
    }
    // The main camera's offset from the camera's own pose, each frame for `frames`.
    std::vector<Vec3> Record(int frames) {
        std::vector<Vec3> out;
        for (int i = 0; i < frames; ++i) {
            rig.world->Frame();
            // The camera's own pose is subtracted, so only the shake is left.
            out.push_back(rig.mainPosition() - camera.transform().position());
        }
        return out;
    }
};

// The largest displacement along any one axis.
float Largest(const std::vector<Vec3>& shake) {
    // Taken per axis because the amplitude of 0.5 is checked as a bound on each axis; a
    // displacement of 0.5 on all three would have a length of about 0.87.
    float m = 0;
    for (const Vec3& d : shake) m = std::max({m, std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
    return m;
}

}  // namespace

TEST(CameraImpulse, DisplacesTheCameraThenDiesAwayAfterItsDuration) {
    ShakeScene s;
    s.rig.world->Frame();
    s.source.GenerateImpulse(1.0f);
    const std::vector<Vec3> during = s.Record(24);  // 0.4 s: the whole shake
    EXPECT_GT(Largest(during), 0.1f);
    EXPECT_LE(Largest(during), 0.5f + 1e-4f);
    EXPECT_TRUE(Near(s.camera.transform().position(), {0, 3, -6})) << "a shake never moves the camera itself";

    const std::vector<Vec3> after = s.Record(3);
    // Exactly zero, not merely small: an impulse past its end adds nothing, and the field no
    // longer counts it as active.
    EXPECT_EQ(Largest(after), 0.0f);
    EXPECT_LT(engine::rotation::Angle(s.rig.main->transform().rotation(), s.camera.transform().rotation()), 1e-3f);
    EXPECT_EQ(engine::ImpulseField::Of(*s.rig.world).ActiveCount(), 0);
}

TEST(CameraImpulse, OnlyAnEnabledSourceOnAnActiveObjectEmits) {
    struct Case {
        const char* what;
        bool enabled, active;
        bool shakes;
    };
    const Case cases[] = {
        {"enabled", true, true, true},
        {"disabled", false, true, false},
        {"object inactive", true, false, false},
    };
    for (const Case& c : cases) {
        ShakeScene s;
        s.rig.world->Frame();
        s.source.SetEnabled(c.enabled);
        s.source.object().SetActive(c.active);
        s.source.GenerateImpulse(1.0f);
        // 12 frames are 0.2 s, past the attack and sustain, so a source that emits has had time to
        // show.
        EXPECT_EQ(Largest(s.Record(12)) > 0, c.shakes) << c.what;
    }
}

TEST(CameraImpulse, RepeatsExactlyScalesWithForceAndLeavesTheWorldRandomAlone) {
    struct Run {
        std::vector<Vec3> shake;
        std::uint32_t nextRandom;
    };
    auto run = [](float force) {
        ShakeScene s;
        s.rig.world->Frame();
        s.source.GenerateImpulse(force);
        std::vector<Vec3> shake = s.Record(20);
        // The draw is taken after 1 + 20 frames; the quiet world below runs 21 to match, so equal
        // bits mean the shake used none of the world's numbers.
        return Run{shake, s.rig.world->random().NextBits()};
    };
    const Run once = run(1), again = run(1), twice = run(2);
    EXPECT_EQ(once.shake, again.shake);
    for (std::size_t i = 0; i < once.shake.size(); ++i)
        EXPECT_TRUE(Near(twice.shake[i], 2.0f * once.shake[i])) << i;

    engine::World quiet(test::TestOptions());
    quiet.RunFrames(21);
    EXPECT_EQ(once.nextRandom, quiet.random().NextBits());
}

TEST(CameraImpulse, EachImpulseShakesItsOwnWay) {
    ShakeScene s;
    s.rig.world->Frame();
    s.source.GenerateImpulse(1.0f);
    // 30 frames outlast the 24 of the shake, so the second recording starts from rest and a
    // difference comes from the second impulse itself, not from a leftover of the first.
    const std::vector<Vec3> first = s.Record(30);
    s.source.GenerateImpulse(1.0f);
    const std::vector<Vec3> second = s.Record(30);
    EXPECT_NE(first, second);
}
