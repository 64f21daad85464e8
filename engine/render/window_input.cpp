// Input from the window's events: the pointer follows the mouse or the latest
// touch; arrow keys and a game controller's left stick push the pointer
// sideways so the game can be steered without either.
#include <algorithm>
#include <cmath>

#include "engine/render/render_gl.h"

namespace engine {

namespace {

// Letters are mapped by offset, which relies on Key listing A to Z in order without gaps: SDLK_c
// is 2 past SDLK_a, so it gives Key::A + 2. Keys outside the table become Unknown, which Poll
// ignores.
Key MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    switch (k) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_F5: return Key::F5;
        default: return Key::Unknown;
    }
}

bool Held(const InputState& s, Key k) { return std::find(s.keysHeld.begin(), s.keysHeld.end(), k) != s.keysHeld.end(); }

}  // namespace

// Keeps references to the window and the world, so both must outlive it. It shares the window's
// state object: quit requests and controller changes seen here are written straight into it.
class WindowInput : public InputSource {
public:
    WindowInput(Window& window, World& world) : window_(window), world_(world) {}

    // Brings the input state up to date for one frame: first the screen size, then the queued
    // events in order, then steering, which therefore sees the keys and controller as they stand
    // after the last event.
    void Poll(InputState& state, long long /*frame*/, double time) override {
        Window::State& w = *window_.state_;
        // The first call has no earlier time and gets a step of 0. Later steps are capped at 0.1
        // s, so after a 2 s stall steering moves the pointer by at most a tenth of the screen
        // width; a clock that runs backwards counts as 0.
        const float dt = lastTime_ < 0 ? 0.0f : static_cast<float>(std::clamp(time - lastTime_, 0.0, 0.1));
        lastTime_ = time;
        Size(state);
        // Starts the pointer at the centre of the screen, once, so steering has a sensible origin
        // before any mouse or touch event. It uses the size set just above.
        if (!placed_) {
            state.pointer = {static_cast<float>(state.screenWidth) * 0.5f, static_cast<float>(state.screenHeight) * 0.5f};
            placed_ = true;
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: w.quit = true; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world_.SetFocus(true);
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world_.SetFocus(false);
                    // Updated at once, so that pointer events later in the same queue are scaled
                    // by the new size.
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Size(state);
                    break;
                case SDL_MOUSEMOTION:
                    // SDL can also report a touch as mouse events carrying this id. They are
                    // skipped here and in the button cases, because the finger events already
                    // cover them and a tap would count twice.
                    if (e.motion.which != SDL_TOUCH_MOUSEID) state.pointer = FromWindow(e.motion.x, e.motion.y, state);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                        state.pointer = FromWindow(e.button.x, e.button.y, state);
                        state.PressPointer();
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) state.ReleasePointer();
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP:
                    // Touch coordinates are 0..1 from the top-left.
                    state.pointer = {e.tfinger.x * static_cast<float>(state.screenWidth),
                                     (1.0f - e.tfinger.y) * static_cast<float>(state.screenHeight)};
                    if (e.type == SDL_FINGERDOWN) state.PressPointer();
                    if (e.type == SDL_FINGERUP) state.ReleasePointer();
                    break;
                case SDL_KEYDOWN:
                    // Auto-repeat is dropped, so holding a key down gives a single press.
                    if (!e.key.repeat) {
                        if (e.key.keysym.sym == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT)) w.quit = true;
                        if (Key k = MapKey(e.key.keysym.sym); k != Key::Unknown) state.Press(k);
                    }
                    break;
                case SDL_KEYUP:
                    if (Key k = MapKey(e.key.keysym.sym); k != Key::Unknown) state.Release(k);
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    // In this event "which" is a device index, as SDL_GameControllerOpen expects.
                    // While one controller is open, further ones are ignored.
                    if (!w.controller) w.controller = SDL_GameControllerOpen(e.cdevice.which);
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    // In this event "which" is an instance id instead, so it is compared with the
                    // open controller's id; unplugging a different one changes nothing. Clearing
                    // the pointer lets the next added controller take over.
                    if (w.controller && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(w.controller)) == e.cdevice.which) {
                        SDL_GameControllerClose(w.controller);
                        w.controller = nullptr;
                    }
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP: {
                    // A is a tap of the pointer, Start is Enter, B is Escape.
                    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                    if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) down ? state.PressPointer() : state.ReleasePointer();
                    Key k = e.cbutton.button == SDL_CONTROLLER_BUTTON_START ? Key::Enter
                            : e.cbutton.button == SDL_CONTROLLER_BUTTON_B   ? Key::Escape
                                                                            : Key::Unknown;
                    if (k != Key::Unknown) down ? state.Press(k) : state.Release(k);
                    break;
                }
                default: break;
            }
        }
        Steer(state, dt);
    }

private:
    // At least 1 in each direction, so a window with no drawable area still gives a usable size.
    void Size(InputState& state) {
        state.screenWidth = std::max(1, window_.width());
        state.screenHeight = std::max(1, window_.height());
    }

    // Window coordinates (points from the top-left) to pixels from the bottom-left.
    Vec2 FromWindow(int x, int y, const InputState& state) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_.state_->window, &ww, &wh);
        // The ratio of pixels to points, which differs from 1 on high-DPI displays. The 0.5 below
        // aims at the middle of a point. With an 800x600 window drawn at 1600x1200, the top-left
        // point (0, 0) becomes (1, 1199).
        const float sx = static_cast<float>(state.screenWidth) / static_cast<float>(std::max(1, ww));
        const float sy = static_cast<float>(state.screenHeight) / static_cast<float>(std::max(1, wh));
        return {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(state.screenHeight) - (static_cast<float>(y) + 0.5f) * sy};
    }

    // Arrow keys and the stick move the pointer sideways: full deflection
    // crosses the screen in about one second.
    void Steer(InputState& state, float dt) {
        float dir = 0;
        if (Held(state, Key::Left)) dir -= 1;
        if (Held(state, Key::Right)) dir += 1;
        if (SDL_GameController* c = window_.state_->controller) {
            float x = static_cast<float>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f;
            constexpr float kDeadZone = 0.2f;
            // Subtracting the dead zone and rescaling makes the push start from 0 at its edge
            // rather than jump, and still reach 1 at full deflection: 0.6 gives (0.6 - 0.2) / 0.8
            // = 0.5.
            if (std::fabs(x) > kDeadZone) dir += (x - std::copysign(kDeadZone, x)) / (1 - kDeadZone);
            if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) dir -= 1;
            if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) dir += 1;
        }
        // Keys, stick and d-pad add up, so opposite ones cancel and several in the same direction
        // are no faster than one.
        dir = std::clamp(dir, -1.0f, 1.0f);
        if (dir == 0) return;
        const float speed = 1.0f * static_cast<float>(state.screenWidth);  // pixels per second
        // Held within the screen's width. At half deflection on a 1280-pixel screen, a 0.016 s
        // step moves the pointer 0.5 * 1280 * 0.016 = 10.24 pixels.
        state.pointer.x = std::clamp(state.pointer.x + dir * speed * dt, 0.0f, static_cast<float>(state.screenWidth));
    }

    Window& window_;
    World& world_;
    // Negative until the first Poll, which marks that there is no previous time to measure from.
    double lastTime_ = -1;
    bool placed_ = false;
};

// The source refers back to this window, so it must not be used after the window is destroyed.
std::unique_ptr<InputSource> Window::MakeInputSource(World& world) {
    return std::make_unique<WindowInput>(*this, world);
}

}  // namespace engine
