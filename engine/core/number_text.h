// Numbers as text, the same on every build: the shortest text that reads back
// to the same value, and strict parsing of a whole text. The browser build's
// C++ library has no floating-point to_chars/from_chars, so these go through
// fmt (printing) and the C library's correctly rounded strtod/strtof
// (parsing) on every build alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Shortest round-trip text: 0.1 -> "0.1", 1e30 -> "1e+30", -0.0 -> "-0".
std::string NumberText(double value);
std::string NumberText(float value);

// The whole text as a number, or nothing. Accepts what a decimal literal
// looks like ("-1.5", "2e3", ".5", "inf", "nan"); refuses an empty text,
// surrounding spaces, a leading '+', hexadecimal and trailing characters.
// Out-of-range magnitudes are refused too.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

}  // namespace engine
