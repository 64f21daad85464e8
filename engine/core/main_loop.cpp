#include "engine/core/main_loop.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

namespace {

std::function<std::string()>& Provider() {
    static std::function<std::string()> provider;
    return provider;
}

#ifdef __EMSCRIPTEN__
EM_JS(void, NoteStartupOnPage, (const char* step),
      { (Module.trStartup = Module.trStartup || {})[UTF8ToString(step)] = performance.now(); });

std::function<bool()>& LoopFrame() {
    static std::function<bool()> frame;
    return frame;
}

void BrowserFrame() {
    static bool first = true;
    const bool going = LoopFrame()();
    if (first) {
        // The page's own clock at the end of the first frame (milliseconds
        // since the page was opened), for the page's tests and its log.
        first = false;
        EM_ASM({ Module.trFirstFrameMs = performance.now(); });
    }
    if (!going) {
        emscripten_cancel_main_loop();
        LoopFrame() = nullptr;
    }
}
#endif

}  // namespace

void RunMainLoop(std::function<bool()> frame) {
#ifdef __EMSCRIPTEN__
    LoopFrame() = std::move(frame);
    // 0 fps: follow the page's animation frames; true: leave the caller here.
    emscripten_set_main_loop(BrowserFrame, 0, true);
#else
    while (frame()) {
    }
#endif
}

bool RunningInBrowser() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

void MarkStartup([[maybe_unused]] const char* step) {
#ifdef __EMSCRIPTEN__
    NoteStartupOnPage(step);
#endif
}

void SetPageStateProvider(std::function<std::string()> provider) { Provider() = std::move(provider); }

std::string PageStateText() { return Provider() ? Provider()() : std::string("{}"); }

}  // namespace engine

#ifdef __EMSCRIPTEN__
// The page's test hook: Module.ccall('tr_page_state', 'string').
extern "C" EMSCRIPTEN_KEEPALIVE const char* tr_page_state() {
    static std::string text;
    text = engine::PageStateText();
    return text.c_str();
}
#endif
