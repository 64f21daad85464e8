// libcurl's functions, looked up when first asked for instead of linked in: a
// process that never talks to a server (every sim ride, a game without
// service URLs) does not load libcurl and the 27 libraries it pulls in, which
// took about half of the dynamic loader's time at every start.
#pragma once

#include <curl/curl.h>

namespace engine {

struct CurlApi {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_global_cleanup) global_cleanup;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_easy_escape) easy_escape;
    decltype(&::curl_free) free;
    decltype(&::curl_getdate) getdate;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_url) url;
    decltype(&::curl_url_cleanup) url_cleanup;
    decltype(&::curl_url_get) url_get;
    decltype(&::curl_url_set) url_set;
};

// libcurl, loaded on the first call (once, whatever the thread) and kept
// for the rest of the process; null when it cannot be loaded (logged once).
const CurlApi* Curl();

}  // namespace engine
