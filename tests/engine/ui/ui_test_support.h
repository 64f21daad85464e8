// Shared pieces of the UI tests: a world with scripted input, elements made
// in one line, the draw list, and the CPU picture of it.
#pragma once

#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "support/probe.h"

namespace test {

// Counts the presses it hears.
class PressCounter : public engine::Behaviour {
public:
    void Hit() { ++hits; }
    int hits = 0;
};

// A world with a UI and a scripted pointer; one at a time.
class UiHarness {
public:
    UiHarness() {
        auto input = std::make_unique<engine::ScriptedInput>();
        script = input.get();
        world.SetInputSource(std::move(input));
    }

    void SetScreen(int width, int height) {
        world.input().screenWidth = width;
        world.input().screenHeight = height;
    }

    // An element of type T on a new object, centred in its parent unless set otherwise.
    template <class T = engine::UiImage>
    T& Make(const std::string& name, engine::Vec2 size, engine::Transform* parent = nullptr,
            engine::UiAnchor anchor = engine::UiAnchor::Centre, engine::Vec2 offset = {0, 0}) {
        T& e = world.CreateObject(name, parent).AddComponent<T>();
        e.size = size;
        e.anchor = anchor;
        e.offset = offset;
        return e;
    }

    // Pointer down at `down` next frame, up at `up` the frame after; runs both frames.
    void Tap(engine::Vec2 down, engine::Vec2 up) {
        long long next = world.frameCount() + 1;
        script->AtFrame(next, engine::ScriptedInput::MovePointer(down));
        script->AtFrame(next, engine::ScriptedInput::PressPointer());
        script->AtFrame(next + 1, engine::ScriptedInput::MovePointer(up));
        script->AtFrame(next + 1, engine::ScriptedInput::ReleasePointer());
        world.RunFrames(2);
    }
    void Tap(engine::Vec2 at) { Tap(at, at); }

    std::vector<engine::UiQuad> Draw() {
        std::vector<engine::UiQuad> quads;
        ui.BuildDrawList(quads);
        return quads;
    }

    // The screen drawn on the CPU over transparent black, rows from the top.
    std::vector<std::uint8_t> Picture() {
        return engine::RasterizeForTest(Draw(), ui.textures(), world.input().screenWidth,
                                        world.input().screenHeight);
    }
    // Alpha of the pixel at (x, y) pixels from the bottom-left of a Picture().
    int AlphaAt(const std::vector<std::uint8_t>& picture, int x, int y) {
        const int w = world.input().screenWidth, h = world.input().screenHeight;
        return picture[static_cast<std::size_t>(((h - 1 - y) * w + x) * 4 + 3)];
    }

    engine::World world{TestOptions()};
    engine::UiSystem& ui = world.Subsystem<engine::UiSystem>();
    engine::ScriptedInput* script = nullptr;
};

class UiTest : public ::testing::Test, public UiHarness {};

}  // namespace test
