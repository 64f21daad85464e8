// Leak checking under the address sanitizer: Mesa's software driver keeps a
// few small allocations per GL context past its teardown (about 240 bytes a
// context, made inside the driver). Those, and only those, are suppressed,
// in every program that renders (the game's screenshot runs, the tests).
//
// The driver is unloaded when a context's display closes, after which its
// frames cannot be named and so cannot be matched; loading it once more here
// with RTLD_NODELETE keeps it mapped, so the suppressions below (the same
// lines as lsan.supp next to this file) can name it.
#include "engine/render/render_gl.h"  // IWYU pragma: keep

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           // The dynamic loader's own bookkeeping for the driver it loaded
           // (by module too: without debug symbols its frames have no names).
           "leak:_dl_map_object_deps\n"
           "leak:add_to_global_resize\n"
           "leak:ld-linux-x86-64.so\n";
}

// The driver's threads leave dynamic thread-local blocks behind when the
// driver's helper libraries are unloaded, and walking those stale blocks
// crashes the leak checker at exit. Thread-local storage is therefore not
// scanned for pointers (the game keeps nothing on the heap that only a
// thread-local points to).
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }

#endif

namespace engine::render_detail {

void KeepDriverNamedForLeakChecks() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool loaded = [] {
        for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"})
            if (dlopen(path, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL)) return true;
        return false;
    }();
    (void)loaded;
#endif
}

}  // namespace engine::render_detail
