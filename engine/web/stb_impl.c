// Debian ships stb compiled into a shared library; the browser build has no
// such library, so it compiles the implementations it uses here.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_vorbis.h>
