// Shared pieces of the tween tests: a world of 1/60 s frames and a value that
// notes when it was set.
#pragma once

#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "support/probe.h"

namespace test {

// A float behind a getter/setter pair that notes each write.
struct Watched {
    float value = 0;
    int writes = 0;
    long long firstWrite = -1;  // frame of the first write
    long long completed = -1;   // frame its tween completed
    int completions = 0;

    auto Getter() {
        return [this] { return value; };
    }
    auto Setter(engine::World& w) {
        return [this, &w](float v) {
            value = v;
            if (writes++ == 0) firstWrite = w.frameCount();
        };
    }
    auto OnDone(engine::World& w) {
        return [this, &w] {
            completed = w.frameCount();
            ++completions;
        };
    }
};

class TweenTest : public ::testing::Test {
protected:
    // Linear tween of w.value to end; it notes its completion in w.
    engine::tween::Tween TweenOf(Watched& v, float end, float seconds) {
        return engine::tween::To(v.Getter(), v.Setter(world), end, seconds)
            .OnComplete(v.OnDone(world));
    }
    // Runs frames up to (and including) frame number n.
    void RunTo(long long n) {
        while (world.frameCount() < n) world.Frame();
    }

    Journal journal;  // for probes: outlives the world, which writes to it as it tears down
    engine::World world{TestOptions()};
};

}  // namespace test
