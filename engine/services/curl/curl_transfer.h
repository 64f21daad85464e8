// What every request of the game's HTTP clients sets alike: plain HTTP(S)
// only, no signals (the clients run on their own threads), no proxy for the
// loopback, the peer and its name verified, the two timeouts, and a stop flag
// the progress callback reads so that a client being destroyed aborts its
// transfer at once.
#pragma once

#include <atomic>
#include <chrono>

#include <curl/curl.h>

namespace engine {

void SetCommonTransferOptions(CURL* curl, const char* url, std::chrono::milliseconds connectTimeout,
                              std::chrono::milliseconds requestTimeout, std::atomic<bool>* stopping);

}  // namespace engine
