// Inside the render module only: the SDL and GL side of the window, and
// small GL helpers shared by the renderer's files.
#pragma once

#include <epoxy/gl.h>

#include <SDL.h>

#include <string>

#include "engine/render/render.h"

namespace engine {

struct Window::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_GameController* controller = nullptr;
    bool gles = false;
    bool offscreen = false;
    bool quit = false;
    bool sdlStarted = false;
};

namespace gl {

// Compiles and links a program from GLSL bodies written for both GLSL 3.30
// core and GLSL ES 3.00: the version line and precisions are put in front,
// then `defines` (lines such as "#define SHADOWS\n" choosing a variant).
// Throws std::runtime_error with the compiler's log.
GLuint Program(const std::string& vertexBody, const std::string& fragmentBody, bool gles, const char* name,
               const std::string& defines = "");

}  // namespace gl

namespace render_detail {
// Under the address sanitizer, keeps the software GL driver loaded so that
// the leak checker can name (and skip) its records; does nothing otherwise.
void KeepDriverNamedForLeakChecks();
}  // namespace render_detail
}  // namespace engine
