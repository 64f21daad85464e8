/*
 * Builds a linked GL program from two shader bodies, for desktop GL or GLES. Each stage is
 * compiled from a version header, the caller's defines and the body, then both are linked and the
 * shader objects released. A failure throws with the driver's log, after deleting the GL objects
 * made so far. A GL context must be current, and the caller owns the returned program.
 */
#include <stdexcept>
#include <string>

#include "engine/render/render_gl.h"

namespace engine::gl {

namespace {

// GLSL ES has no default precision for sampler2DShadow, nor for floats in fragment shaders, so
// they are declared here.
const char* Header(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
                : "#version 330 core\n";
}

GLuint Compile(GLenum type, const std::string& body, bool gles, const char* name, const std::string& defines) {
    GLuint s = glCreateShader(type);
    // The header must be first because #version has to precede all other code; the defines come
    // before the body so that its #if tests see them. Bodies must not carry their own #version.
    const char* parts[3] = {Header(gles), defines.c_str(), body.c_str()};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("The ") + name + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                 " shader does not compile as " + (gles ? "GLSL ES 3.00" : "GLSL 3.30") + ": " + log);
    }
    return s;
}

}  // namespace

GLuint Program(const std::string& vertexBody, const std::string& fragmentBody, bool gles, const char* name,
               const std::string& defines) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, gles, name, defines);
    GLuint fs = 0;
    // Caught only to free the vertex shader, whose id nobody else holds; the error itself goes on
    // to the caller.
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, gles, name, defines);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion, so they live until the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        throw std::runtime_error(std::string("The ") + name + " shaders do not link: " + log);
    }
    return p;
}

}  // namespace engine::gl
