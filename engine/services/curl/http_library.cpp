#include "engine/services/curl/http_library.h"

#include <curl/curl.h>

namespace engine {

namespace {

struct CurlGlobal {
    CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    ~CurlGlobal() {
        if (code == CURLE_OK) curl_global_cleanup();
    }
};

}  // namespace

bool HttpLibraryStarted() {
    // A function-local static: made once, thread-safely, on first use.
    static const CurlGlobal curl;
    return curl.code == CURLE_OK;
}

}  // namespace engine
