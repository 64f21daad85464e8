#include "engine/services/url_opener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/log.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace engine {

namespace {

constexpr std::size_t kLongestUrl = 2048;

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

UrlOpener::UrlOpener(World& /*world*/) {}

UrlOpener& UrlOpener::Current() { return World::Current().Subsystem<UrlOpener>(); }

bool UrlOpener::IsAllowed(std::string_view url) {
    if (url.empty() || url.size() > kLongestUrl) return false;
    // Printable ASCII without spaces: nothing an opener could read as a
    // second argument, an option or a line of its own.
    for (char c : url)
        if (c <= ' ' || c >= 0x7f) return false;
    if (StartsWithIgnoringCase(url, "https://")) return url.size() > 8;
    if (StartsWithIgnoringCase(url, "market:")) return url.size() > 7;
    return false;
}

bool UrlOpener::OpenURL(std::string_view url) {
    if (!IsAllowed(url)) {
        // The link may come from remote settings: shown cut short, never run.
        std::string shown(url.substr(0, 80));
        for (char& c : shown)
            if (c < ' ' || c >= 0x7f) c = '?';
        Log::Error("refused to open the link '{}': only market: and https: links without spaces "
                   "are opened",
                   shown);
        return false;
    }
    std::string link(url);
    opened_.push_back(link);
    bool started = launcher_ ? launcher_(link) : SpawnDesktopOpener("xdg-open", link);
    if (!started) Log::Error("could not open the link {}: the opener did not start", link);
    return started;
}

void UrlOpener::SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

#ifdef __EMSCRIPTEN__
// In the browser there are no programs to start: an https link opens in a new
// tab of the page's browser; a store link has nowhere to go.
EM_JS(int, tr_open_in_new_tab, (const char* url), {
    if (typeof window === 'undefined') return 0;
    window.open(UTF8ToString(url), '_blank', 'noopener');
    return 1;
});

bool UrlOpener::SpawnDesktopOpener(const std::string& /*program*/, const std::string& url) {
    if (!StartsWithIgnoringCase(url, "https://")) return false;
    return tr_open_in_new_tab(url.c_str()) != 0;
}
#else
bool UrlOpener::SpawnDesktopOpener(const std::string& program, const std::string& url) {
    std::string programArg = program;
    std::string urlArg = url;
    char* argv[] = {programArg.data(), urlArg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error("cannot start {}: {}", program, std::strerror(rc));
        return false;
    }
    // The opener hands the link on and ends; someone must reap it.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

#endif

}  // namespace engine
