// Input as the game reads it: the pointer (mouse or latest touch) in pixels
// from the bottom-left corner of the screen, the screen size, and the keys
// that went down this frame. A source fills the state at the start of every
// frame: the window's events, or a script in headless runs and tests.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/math.h"

namespace engine {

enum class Key {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Space, Enter, Escape, Left, Right, Up, Down, F5,
};

struct InputState {
    Vec2 pointer{0, 0};        // pixels from the bottom-left corner
    bool pointerHeld = false;  // button or finger down
    bool pointerDown = false;  // went down this frame
    bool pointerUp = false;    // went up this frame
    int screenWidth = 540;     // pixels
    int screenHeight = 960;    // pixels
    std::vector<Key> keysDown;  // went down this frame
    std::vector<Key> keysHeld;

    // Clears what lasts one frame only.
    void BeginFrame();
    void Press(Key key);
    void Release(Key key);
    void PressPointer();
    void ReleasePointer();
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Called at the start of each frame, after `state.BeginFrame()`.
    // frame counts from 1; time is unscaled seconds since the world started.
    virtual void Poll(InputState& state, long long frame, double time) = 0;
};

// Input from a script of timed actions, for headless runs and tests.
class ScriptedInput : public InputSource {
public:
    using Action = std::function<void(InputState&)>;
    // Runs action at the start of frame `frame` (1 is the first frame).
    ScriptedInput& AtFrame(long long frame, Action action);
    // Runs action at the start of the first frame at or after `seconds`.
    ScriptedInput& AtTime(double seconds, Action action);

    static Action MovePointer(Vec2 pixels);
    static Action PressPointer();
    static Action ReleasePointer();
    static Action PressKey(Key key);  // down for one frame, then released
    static Action SetScreen(int width, int height);

    void Poll(InputState& state, long long frame, double time) override;

private:
    struct Step {
        bool byFrame;
        long long frame;
        double time;
        Action action;
        bool done = false;
    };
    std::vector<Step> steps_;
};

// Input that a program steers from frame to frame (the simulator, tests):
// the pointer stays where it was last put, and each pressed key goes down
// for one frame at the start of the next frame.
class DirectInput : public InputSource {
public:
    Vec2 pointer{270, 480};  // pixels from the bottom-left
    void Press(Key key) { pending_.push_back(key); }
    // A quick tap at `at` (pixels): the pointer goes down and up again within
    // the next frame, there; then it is back at `pointer`.
    void Tap(Vec2 at) { taps_.push_back(at); }
    void Poll(InputState& state, long long frame, double time) override;

private:
    std::vector<Key> pending_;
    std::vector<Vec2> taps_;
};

// The current world's input state.
struct Input {
    static Vec2 PointerPosition();
    static bool PointerHeld();
    static bool PointerDown();
    static bool PointerUp();
    static int ScreenWidth();
    static int ScreenHeight();
    static bool KeyDown(Key key);  // went down this frame
    static bool KeyHeld(Key key);
};

}  // namespace engine
