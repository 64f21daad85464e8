/*
 * Keeps one frame's input in an InputState, which the sources fill in Poll and the game reads
 * through Input's static getters. BeginFrame has to run before Poll, or the last frame's down and
 * up marks would still be set. Held keys, the held pointer and its position carry over from frame
 * to frame.
 */
#include "engine/core/input.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

void InputState::BeginFrame() {
    keysDown.clear();
    pointerDown = false;
    pointerUp = false;
}

void InputState::Press(Key key) {
    // A repeated press of a held key is dropped, so it counts as going down once until it is
    // released.
    if (std::find(keysHeld.begin(), keysHeld.end(), key) != keysHeld.end()) return;
    keysHeld.push_back(key);
    keysDown.push_back(key);
}

void InputState::Release(Key key) {
    // keysDown is left alone, so a key pressed and released within one frame is still seen by
    // KeyDown.
    keysHeld.erase(std::remove(keysHeld.begin(), keysHeld.end(), key), keysHeld.end());
}

void InputState::PressPointer() {
    if (!pointerHeld) pointerDown = true;
    pointerHeld = true;
}

void InputState::ReleasePointer() {
    // A release without a press marks nothing. A press and release in one frame leave pointerDown
    // and pointerUp both true and pointerHeld false.
    if (pointerHeld) pointerUp = true;
    pointerHeld = false;
}

ScriptedInput& ScriptedInput::AtFrame(long long frame, Action action) {
    steps_.push_back({true, frame, 0, std::move(action)});
    return *this;
}

ScriptedInput& ScriptedInput::AtTime(double seconds, Action action) {
    steps_.push_back({false, 0, seconds, std::move(action)});
    return *this;
}

ScriptedInput::Action ScriptedInput::MovePointer(Vec2 pixels) {
    return [pixels](InputState& s) { s.pointer = pixels; };
}
ScriptedInput::Action ScriptedInput::PressPointer() {
    return [](InputState& s) { s.PressPointer(); };
}
ScriptedInput::Action ScriptedInput::ReleasePointer() {
    return [](InputState& s) { s.ReleasePointer(); };
}
ScriptedInput::Action ScriptedInput::PressKey(Key key) {
    return [key](InputState& s) {
        s.Press(key);
        s.Release(key);  // still in keysDown for this frame
    };
}
ScriptedInput::Action ScriptedInput::SetScreen(int width, int height) {
    return [width, height](InputState& s) {
        s.screenWidth = width;
        s.screenHeight = height;
    };
}

void ScriptedInput::Poll(InputState& state, long long frame, double time) {
    // Due steps run in the order they were added, not by their times, so a pointer move must be
    // added before a press meant to land there.
    for (Step& step : steps_) {
        if (step.done) continue;
        // The small tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up to
        // 0.9999999999999999, which still meets AtTime(1.0). A step whose frame has already passed
        // runs at the next poll.
        bool due = step.byFrame ? frame >= step.frame : time + 1e-9 >= step.time;
        if (!due) continue;
        step.done = true;
        step.action(state);
    }
}

void DirectInput::Poll(InputState& state, long long, double) {
    // Set again on each poll, which brings the pointer back after a tap moved it.
    state.pointer = pointer;
    for (Key k : pending_) {
        state.Press(k);
        state.Release(k);  // still in keysDown for this frame
    }
    pending_.clear();
    if (!taps_.empty()) {
        // One tap per frame; the rest follow in the next frames.
        state.pointer = taps_.front();
        taps_.erase(taps_.begin());
        state.PressPointer();
        state.ReleasePointer();
    }
}

static const InputState& State() { return World::Current().input(); }

Vec2 Input::PointerPosition() { return State().pointer; }
bool Input::PointerHeld() { return State().pointerHeld; }
bool Input::PointerDown() { return State().pointerDown; }
bool Input::PointerUp() { return State().pointerUp; }
int Input::ScreenWidth() { return State().screenWidth; }
int Input::ScreenHeight() { return State().screenHeight; }
bool Input::KeyDown(Key key) {
    const auto& k = State().keysDown;
    return std::find(k.begin(), k.end(), key) != k.end();
}
bool Input::KeyHeld(Key key) {
    const auto& k = State().keysHeld;
    return std::find(k.begin(), k.end(), key) != k.end();
}

}  // namespace engine
