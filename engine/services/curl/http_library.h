// libcurl's process-wide start, shared by every HTTP client of the game: the
// first caller starts it (once, whatever the thread), and it is ended once
// at exit, after the clients, which stop their threads when destroyed.
#pragma once

namespace engine {

// True when libcurl started (false only when it failed to initialise).
bool HttpLibraryStarted();

}  // namespace engine
