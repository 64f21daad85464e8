/*
 * Puts the options shared by the HTTP clients on a handle before the caller adds its own and
 * performs the transfer; stopping must outlive that transfer, since the handle keeps only its
 * address.
 */
#include "engine/services/curl/curl_transfer.h"

#include "engine/services/curl/curl_api.h"

namespace engine {

void SetCommonTransferOptions(CURL* curl, const char* url, std::chrono::milliseconds connectTimeout,
                              std::chrono::milliseconds requestTimeout, std::atomic<bool>* stopping) {
    const CurlApi& api = *Curl();  // loaded: a transfer runs only once the library started
    // The + makes the lambda a plain function pointer, which the variadic easy_setopt needs. A
    // nonzero return ends the transfer with CURLE_ABORTED_BY_CALLBACK.
    auto onProgress = +[](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
        return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
    };
    api.easy_setopt(curl, CURLOPT_URL, url);
    api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
    api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(requestTimeout.count()));
    // libcurl calls the progress callback only while NOPROGRESS is 0.
    api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    api.easy_setopt(curl, CURLOPT_XFERINFODATA, stopping);
}

}  // namespace engine
