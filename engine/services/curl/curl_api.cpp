/*
 * Loads libcurl at run time and fills a table of function pointers from it, either completely or
 * not at all. Load opens the library and looks the entries up with Find, and Curl holds the
 * outcome in a static. A failed load is held as well, so it is not tried again in this process.
 */
#include "engine/services/curl/curl_api.h"

#include <dlfcn.h>

#include <cstring>
#include <optional>

#include "engine/core/log.h"

namespace engine {

namespace {

// The name the library's package installs it under (its ABI since 2006).
constexpr const char* kLibrary = "libcurl.so.4";

template <class F>
bool Find(void* library, const char* name, F& function) {
    void* symbol = dlsym(library, name);
    // dlsym returns a void*, and its bytes are copied because C++ does not promise a cast to a
    // function pointer. A missing symbol leaves the field null.
    std::memcpy(&function, &symbol, sizeof function);
    if (!symbol) Log::Error("{} has no {}: the HTTP clients stay off", kLibrary, name);
    return symbol != nullptr;
}

std::optional<CurlApi> Load() {
    // RTLD_NOW resolves the library's symbols here, so an unresolved one fails this call and not a
    // later request.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        Log::Error("cannot load {} ({}): the HTTP clients stay off", kLibrary, why ? why : "unknown error");
        return std::nullopt;
    }
    CurlApi api{};
    // The && stops at the first missing function, so a single log line names it.
    const bool found = Find(library, "curl_global_init", api.global_init) &&
                       Find(library, "curl_global_cleanup", api.global_cleanup) &&
                       Find(library, "curl_easy_init", api.easy_init) &&
                       Find(library, "curl_easy_setopt", api.easy_setopt) &&
                       Find(library, "curl_easy_perform", api.easy_perform) &&
                       Find(library, "curl_easy_getinfo", api.easy_getinfo) &&
                       Find(library, "curl_easy_cleanup", api.easy_cleanup) &&
                       Find(library, "curl_easy_strerror", api.easy_strerror) &&
                       Find(library, "curl_easy_escape", api.easy_escape) &&
                       Find(library, "curl_free", api.free) && Find(library, "curl_getdate", api.getdate) &&
                       Find(library, "curl_slist_append", api.slist_append) &&
                       Find(library, "curl_slist_free_all", api.slist_free_all) &&
                       Find(library, "curl_url", api.url) && Find(library, "curl_url_cleanup", api.url_cleanup) &&
                       Find(library, "curl_url_get", api.url_get) && Find(library, "curl_url_set", api.url_set);
    // Kept open for the process either way: the clients' threads may still
    // run while statics are destroyed.
    if (!found) return std::nullopt;
    return api;
}

}  // namespace

const CurlApi* Curl() {
    // A function-local static: loaded once, thread-safely, on first use.
    static const std::optional<CurlApi> api = Load();
    return api ? &*api : nullptr;
}

}  // namespace engine
