/*
 * Prints numbers through fmt and parses them in two stages: LooksDecimal turns away forms that
 * strtod would take, then ParseWith checks that the whole text was used and did not overflow.
 */
#include "engine/core/number_text.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// What strtod accepts beyond a decimal literal is turned away first.
bool LooksDecimal(std::string_view text) {
    if (text.empty()) return false;
    std::string_view body = text.front() == '-' ? text.substr(1) : text;
    if (body.empty()) return false;
    char first = body.front();
    if (!(first == '.' || (first >= '0' && first <= '9') || first == 'i' || first == 'I' || first == 'n' ||
          first == 'N'))
        return false;
    // strtod would read all of "0x10" as 16, so the check for leftover characters could not catch
    // it.
    if (body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) return false;
    for (char c : body)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') return false;
    return true;
}

template <class T, class Parse>
std::optional<T> ParseWith(std::string_view text, Parse parse) {
    if (!LooksDecimal(text)) return std::nullopt;
    std::string copy(text);  // strtod needs the terminating zero
    char* end = nullptr;
    errno = 0;
    T value = parse(copy.c_str(), &end);
    // Stops short on leftovers such as the "x" in "1.5x", and on a zero byte inside the text.
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    // "1e999" overflows to infinity with ERANGE and is refused, while "inf" sets no error and
    // passes. Results too small for the type are kept.
    if (errno == ERANGE && std::isinf(value)) return std::nullopt;
    return value;
}

}  // namespace

std::string NumberText(double value) { return fmt::format("{}", value); }
std::string NumberText(float value) { return fmt::format("{}", value); }

std::optional<double> ParseDouble(std::string_view text) {
    return ParseWith<double>(text, [](const char* s, char** end) { return std::strtod(s, end); });
}

std::optional<float> ParseFloat(std::string_view text) {
    // strtof rounds straight to float; going through double could round twice.
    return ParseWith<float>(text, [](const char* s, char** end) { return std::strtof(s, end); });
}

}  // namespace engine
