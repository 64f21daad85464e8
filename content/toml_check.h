// Checks a level file's text before the TOML library sees it, refusing what
// could make the library recurse without end or misread bytes: keys and
// headers of many dotted parts, deeply nested arrays and inline tables,
// invalid UTF-8, and characters beyond ASCII outside strings and comments
// (TOML's bare keys are ASCII).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace content {

inline constexpr int kMaxKeyParts = 8;     // dotted parts of one key or header
inline constexpr int kMaxNesting = 8;      // arrays and inline tables inside one another

struct TextFault {
    int line;
    std::string reason;
};

std::optional<TextFault> CheckTomlText(std::string_view text);

}  // namespace content
