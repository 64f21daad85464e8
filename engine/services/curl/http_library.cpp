#include "engine/services/curl/http_library.h"

#include "engine/services/curl/curl_api.h"

namespace engine {

namespace {

struct CurlGlobal {
    const CurlApi* api = Curl();
    CURLcode code = api ? api->global_init(CURL_GLOBAL_DEFAULT) : CURLE_FAILED_INIT;
    ~CurlGlobal() {
        if (code == CURLE_OK) api->global_cleanup();
    }
};

}  // namespace

bool HttpLibraryStarted() {
    // A function-local static: made once, thread-safely, on first use.
    static const CurlGlobal curl;
    return curl.code == CURLE_OK;
}

}  // namespace engine
