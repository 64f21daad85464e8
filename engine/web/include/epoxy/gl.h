// The browser build draws through WebGL2, which is OpenGL ES 3.0: the
// renderer's GL names come from emscripten's GLES 3 headers there.
#pragma once

#include <GLES3/gl3.h>
