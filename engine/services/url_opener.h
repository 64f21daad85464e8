// Opening a link outside the game: a store page or a web page.
//
//   engine::UrlOpener::Current().OpenURL("market://details?id=com.example.game");
//
// Only "market:" and "https:" links are opened; anything else (another
// scheme, control characters or spaces, more than 2048 characters) is refused
// with an error line and opens nothing. On the desktop the link goes to the
// desktop's opener (xdg-open), started directly with the link as its single
// argument, never through a shell; in the browser an https link opens in a
// new tab. Tests put a stand-in launcher in its place and read what was
// opened.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace engine {

class UrlOpener : public WorldSubsystem {
public:
    // Starts the program for a link; false when it could not be started.
    using Launcher = std::function<bool(const std::string& url)>;

    explicit UrlOpener(World& world);
    static UrlOpener& Current();

    // Whether OpenURL would pass the link on.
    static bool IsAllowed(std::string_view url);
    // Passes an allowed link to the launcher; false when refused or when the
    // launcher could not start.
    bool OpenURL(std::string_view url);

    // Replaces the launcher; null puts back the desktop opener.
    void SetLauncher(Launcher launcher);
    // Every link handed to the launcher, in order.
    const std::vector<std::string>& opened() const { return opened_; }

    // Starts `program` (looked up on PATH) with the link as its one argument
    // and reaps it when it ends, without waiting for it.
    static bool SpawnDesktopOpener(const std::string& program, const std::string& url);

private:
    Launcher launcher_;
    std::vector<std::string> opened_;
};

}  // namespace engine
