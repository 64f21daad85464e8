// A behaviour that writes each callback it gets into a shared journal, so a
// test can run frames by hand and compare the order of what happened.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include <algorithm>

#include "engine/core/core.h"

namespace test {

using Journal = std::vector<std::string>;

class Probe : public engine::Behaviour {
public:
    Probe(Journal& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}

    void Created() override { Note("Created"); }
    void Enabled() override { Note("Enabled"); }
    void FirstFrame() override { Note("FirstFrame"); }
    void PhysicsStep() override {
        if (notePhysics) Note("PhysicsStep");
    }
    void Frame() override {
        if (noteFrames) Note("Frame");
        if (onFrame) {
            auto run = onFrame;  // the callback may replace itself
            run();
        }
    }
    void Disabled() override { Note("Disabled"); }
    void Destroyed() override { Note("Destroyed"); }
    void FocusChanged(bool focused) override { Note(focused ? "Focus" : "Unfocus"); }

    void Note(const std::string& what) { journal_->push_back(label_ + ":" + what); }
    // An operation for events and delayed calls.
    void Ping() { Note("Ping"); }
    void Pong() { Note("Pong"); }

    bool noteFrames = true;
    bool notePhysics = true;
    std::function<void()> onFrame;

private:
    Journal* journal_;
    std::string label_;
};

// A world in a fresh state for one test; frames are 1/60 s.
inline engine::WorldOptions TestOptions(std::uint64_t seed = 1) {
    engine::WorldOptions o;
    o.seed = seed;
    return o;
}

// The same, keeping its stores and files in `dataDir` (a test's own folder).
inline engine::WorldOptions TestOptionsIn(const std::filesystem::path& dataDir, std::uint64_t seed = 1) {
    engine::WorldOptions o = TestOptions(seed);
    o.dataDir = dataDir;
    return o;
}

}  // namespace test
