// Reading a designer's text file (a level, an input script) safely: only a
// regular file, only up to a size limit, and messages that show what the
// file holds without letting its control characters reach the terminal.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace content {

// Level files and input scripts are far smaller than this.
inline constexpr std::size_t kMaxTextFileBytes = 1024 * 1024;

struct TextFile {
    std::optional<std::string> text;  // set when the file was read
    std::string error;                // why not, for "FILE: ERROR"
};

// The whole file, if it is a regular file of at most maxBytes. Never reads
// more than maxBytes + 1 bytes, so a device, a pipe or a growing file cannot
// keep it reading.
TextFile ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes = kMaxTextFileBytes);

// text with every control character (and DEL) written as \xNN, so a file's
// bytes in a message cannot move the cursor or change the terminal.
std::string EscapeControls(std::string_view text);

}  // namespace content
