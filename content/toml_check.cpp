/*
 * Scans raw TOML text in one pass and returns the first fault it meets, with its line number:
 * bytes that are not UTF-8, non-ASCII outside strings and comments, too many dotted key parts, or
 * too deep nesting. A small state machine tracks whether the scan is in plain text, a comment or
 * one of four string kinds, since dots and brackets count only in plain text. It builds no values
 * and does not check the grammar.
 */
#include "content/toml_check.h"

#include <cstdint>

namespace content {

namespace {

// The length of the valid UTF-8 sequence at text[i] (1 for ASCII), or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    // Through unsigned char, because a plain char may be signed and bytes from 0x80 up would then
    // compare as negative.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n;
    std::uint32_t cp;
    // 0xc0 and 0xc1 could only start overlong two-byte forms, so they are refused here and the
    // overlong test below needs only lengths 3 and 4.
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
        cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: e2 82 ac goes 0x2, 0x82, 0x20ac.
        cp = (cp << 6) | (b(i + k) & 0x3f);
    }
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
    if (overlong || surrogate || cp > 0x10ffff) return 0;
    return n;
}

enum class State { Plain, Comment, Basic, Literal, MultiBasic, MultiLiteral };

}  // namespace

std::optional<TextFault> CheckTomlText(std::string_view text) {
    State state = State::Plain;
    int line = 1;
    int dots = 0;   // dots in the current run of key parts (a number holds one)
    int depth = 0;  // open arrays and inline tables
    auto starts = [&](std::size_t i, std::string_view s) { return text.substr(i, s.size()) == s; };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const std::size_t n = Utf8Length(text, i);
        if (n == 0) return TextFault{line, "the file is not valid UTF-8 text"};
        if (n > 1 && state == State::Plain)
            return TextFault{line, "a character beyond ASCII outside a string or comment; keys are plain ASCII"};
        // Counted before the switch, so a branch that jumps ahead must never jump over a newline,
        // or later line numbers would be too low.
        if (c == '\n') ++line;
        switch (state) {
            case State::Plain:
                if (c == '#') {
                    state = State::Comment;
                } else if (starts(i, "\"\"\"")) {
                    state = State::MultiBasic;
                    i += 3;
                    continue;
                } else if (starts(i, "'''")) {
                    state = State::MultiLiteral;
                    i += 3;
                    continue;
                } else if (c == '"') {
                    state = State::Basic;
                } else if (c == '\'') {
                    state = State::Literal;
                } else if (c == '.') {
                    // Parts are one more than dots: a.b.c has two dots, so the dot that reaches
                    // the limit already announces a part too many.
                    if (++dots >= kMaxKeyParts)
                        return TextFault{line, "a key or header with more than " + std::to_string(kMaxKeyParts) +
                                                   " dotted parts"};
                } else if (c == '[' || c == '{') {
                    if (++depth > kMaxNesting)
                        return TextFault{line, "arrays or inline tables nested more than " +
                                                   std::to_string(kMaxNesting) + " deep"};
                }
                // Held at zero, so a stray closing bracket cannot give later nesting extra room.
                if (c == ']' || c == '}') depth = depth > 0 ? depth - 1 : 0;
                if (c == '=' || c == '[' || c == ']' || c == '{' || c == '}' || c == ',' || c == '\n') dots = 0;
                break;
            case State::Comment:
                if (c == '\n') state = State::Plain, dots = 0;
                break;
            case State::Basic:
                if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
                    // Steps over an escaped quote so it does not end the string; before a
                    // non-ASCII byte only the backslash is skipped, leaving that byte to the UTF-8
                    // check.
                    i += 1 + (static_cast<unsigned char>(text[i + 1]) < 0x80 ? 1 : 0);
                    continue;
                }
                if (c == '"' || c == '\n') state = State::Plain;
                break;
            case State::Literal:
                if (c == '\'' || c == '\n') state = State::Plain;
                break;
            case State::MultiBasic:
                if (c == '\\' && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0x80 &&
                    text[i + 1] != '\n') {
                    i += 2;
                    continue;
                }
                if (starts(i, "\"\"\"")) {
                    state = State::Plain;
                    i += 3;
                    continue;
                }
                break;
            case State::MultiLiteral:
                if (starts(i, "'''")) {
                    state = State::Plain;
                    i += 3;
                    continue;
                }
                break;
        }
        i += n;
    }
    return std::nullopt;
}

}  // namespace content
