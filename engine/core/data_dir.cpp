#include "engine/core/data_dir.h"

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

std::filesystem::path DefaultDataDir(std::string_view appName) {
#ifdef __EMSCRIPTEN__
    // The page mounts the browser's IndexedDB at /data before the game starts.
    return std::filesystem::path("/data") / appName;
#endif
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / appName;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / appName;
    return std::filesystem::current_path() / ("." + std::string(appName));
}

void DataFilesWritten() {
#ifdef __EMSCRIPTEN__
    // Copy the in-memory files to IndexedDB soon; writes made while a copy
    // runs ask for one more copy after it, so the last write always lands.
    EM_ASM({
        if (Module.trSaving) { Module.trSaving.again = true; return; }
        Module.trSaving = { again: false };
        const save = () => FS.syncfs(false, (error) => {
            if (error) console.warn('Could not save to IndexedDB: ' + error);
            if (Module.trSaving.again) { Module.trSaving.again = false; save(); }
            else Module.trSaving = null;
        });
        setTimeout(save, 0);
    });
#endif
}

}  // namespace engine
