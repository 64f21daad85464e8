/*
 * Opens an SDL window with an OpenGL context and owns both until destruction, along with the first
 * game controller found. The constructor works in a fixed order: start SDL, set the context
 * attributes, create the window, then create the context, undoing the earlier steps by hand when a
 * later one fails. The handles and the quit flag sit in one shared state object, which the input
 * source made for this window also reads and changes. After construction a frame loop can ask for
 * the drawable size, draw, call Present and test ShouldQuit.
 */
#include <stdexcept>
#include <string>

#include "engine/render/render_gl.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace engine {

namespace {

// Joins the failed step, SDL's own error text and a hint for the user into one exception message,
// as "step: SDL error. hint".
[[noreturn]] void Fail(const std::string& what, const std::string& fix) {
    throw std::runtime_error(what + ": " + SDL_GetError() + ". " + fix);
}

}  // namespace

// A constructor that throws never gets its destructor run, so the failure paths below release what
// was already made before calling Fail.
Window::Window(const RenderOptions& options) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.gles = options.gles;
    int width = options.width, height = options.height;
#ifdef __EMSCRIPTEN__
    // The page has WebGL2, which is OpenGL ES 3.0; the window is the page's
    // canvas at the size its style gives it (SDL then follows the resizes).
    s.gles = true;
    double cssWidth = 0, cssHeight = 0;
    // A canvas that is missing or smaller than one CSS pixel leaves the size from the options in
    // place. Fractions are cut off, so 800.6 becomes 800.
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth >= 1 && cssHeight >= 1) {
        width = static_cast<int>(cssWidth);
        height = static_cast<int>(cssHeight);
    }
#endif
    s.offscreen = options.offscreen;
    // SDL picks its video driver while the subsystem starts, so the hint has to come before
    // SDL_InitSubSystem.
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        Fail("Could not start SDL video",
             options.offscreen ? "SDL needs its offscreen driver (libsdl2 2.0.22 or later)"
                               : "set DISPLAY to a running X server, or use the offscreen option");
    s.sdlStarted = true;
    if (!options.offscreen && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        SDL_ClearError();  // no controllers: keyboard, mouse and touch still work

    // Attributes left by an earlier window would otherwise carry over. SDL reads them when it
    // creates the window and context, so all are set before either exists.
    SDL_GL_ResetAttributes();
    if (s.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
#ifdef __EMSCRIPTEN__
    // An opaque canvas: the page behind never shows through what the game
    // draws, and the browser composites it without blending.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
#endif

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, flags);
    if (!s.window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        s.sdlStarted = false;
        Fail("Could not open a window", "check the display, or use the offscreen option");
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        s.sdlStarted = false;
        Fail(s.gles ? "Could not make an OpenGL ES 3.0 context" : "Could not make an OpenGL 3.3 core context",
             "Could not find a valid EGL/GL device: install libgl1-mesa-dri and libegl-mesa0");
    }
    SDL_GL_MakeCurrent(s.window, s.context);
    // The swap interval belongs to the current context, hence after SDL_GL_MakeCurrent. A driver
    // that refuses it is tolerated, and the error is cleared so a later message does not report
    // it.
    if (!options.offscreen && SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0) SDL_ClearError();
    if (!options.offscreen) {
        // Only the first controller is opened; ones plugged in later are handled by the input
        // source.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i) && !s.controller) s.controller = SDL_GameControllerOpen(i);
    }
}

// The context goes before its window, and the controller before its subsystem. SDL counts the
// starts of each subsystem, so SDL_Quit runs only once no other user has one running.
Window::~Window() {
    State& s = *state_;
    if (s.controller) SDL_GameControllerClose(s.controller);
    if (s.context) SDL_GL_DeleteContext(s.context);
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

// Measured in pixels, which on a high-DPI display can exceed the window size in points.
int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(state_->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(state_->window, &w, &h);
    return h;
}

bool Window::gles() const { return state_->gles; }
bool Window::offscreen() const { return state_->offscreen; }
bool Window::ShouldQuit() const { return state_->quit; }
void Window::RequestQuit() { state_->quit = true; }

void Window::Present() {
    if (!state_->offscreen) SDL_GL_SwapWindow(state_->window);
}

// Drains the whole queue and keeps nothing but a quit request, so events taken here never reach an
// input source polled afterwards.
void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) state_->quit = true;
}

// Needs this window's context to be current; a null string from GL becomes "?".
std::string Window::Description() const {
    auto str = [](GLenum name) {
        const GLubyte* v = glGetString(name);
        return v ? std::string(reinterpret_cast<const char*>(v)) : std::string("?");
    };
    return str(GL_VERSION) + " on " + str(GL_RENDERER);
}

}  // namespace engine
