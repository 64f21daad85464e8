/*
 * Applies the shared options to an easy handle; the caller adds its own options and then performs
 * the transfer.
 */
#include "engine/services/curl/curl_transfer.h"

namespace engine {

void SetCommonTransferOptions(CURL* curl, const char* url, std::chrono::milliseconds connectTimeout,
                              std::chrono::milliseconds requestTimeout, std::atomic<bool>* stopping) {
    // A non-zero return makes curl_easy_perform end with CURLE_ABORTED_BY_CALLBACK. The flag is
    // read during the transfer, so it must outlive it.
    auto onProgress = +[](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
        return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
    };
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(requestTimeout.count()));
    // Progress reporting is off by default in libcurl, and without it the stop callback would not
    // run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, stopping);
}

}  // namespace engine
