// The program's frame loop. On the desktop it is a plain loop; in the browser
// the page's animation frames drive it, so the browser keeps control (input,
// drawing, saving) between frames and nothing busy-waits.
#pragma once

#include <functional>
#include <string>

namespace engine {

// Calls `frame` once per displayed frame until it returns false. In the
// browser this call never returns to its caller (the page goes on running
// `frame`), so everything `frame` uses must be owned by it, not borrowed from
// the caller's stack.
void RunMainLoop(std::function<bool()> frame);

// True in the browser build.
bool RunningInBrowser();

// In the browser, notes the page's clock (milliseconds since the page was
// opened) at a step of the start-up in Module.trStartup[step], for the
// page's tests and its log; on the desktop it does nothing.
void MarkStartup(const char* step);

// A page that hosts the game can ask it for its state (tests read the rider's
// place, the scene and the frame count this way). The text is whatever the
// provider returns, usually a JSON object; without a provider it is "{}".
void SetPageStateProvider(std::function<std::string()> provider);
std::string PageStateText();

}  // namespace engine
