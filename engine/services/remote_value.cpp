#include "engine/services/remote_value.h"

#include "engine/core/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

// Integers in decimal; floating-point numbers go through engine::NumberText.
template <class T>
std::string IntegerText(T value) {
    std::array<char, 64> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc()) return {};  // cannot happen: 64 chars fit any of these
    return std::string(buffer.data(), end);
}

// Parses the whole text as a number; false when it is not one or out of range.
bool ParseWhole(std::string_view text, double& out) {
    std::optional<double> value = ParseDouble(text);
    if (value) out = *value;
    return value.has_value();
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

}  // namespace

std::string TextOf(const BoxedValue& value) {
    struct {
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(std::int32_t v) const { return IntegerText(v); }
        std::string operator()(std::int64_t v) const { return IntegerText(v); }
        std::string operator()(float v) const { return NumberText(v); }
        std::string operator()(double v) const { return NumberText(v); }
        std::string operator()(const std::string& v) const { return v; }
    } text;
    return std::visit(text, value);
}

bool RemoteValue::BooleanValue() const {
    for (std::string_view yes : {"true", "1", "yes", "on"})
        if (EqualsIgnoringCase(text_, yes)) return true;
    return false;
}

std::int64_t RemoteValue::LongValue() const {
    std::int64_t whole = 0;
    const char* first = text_.data();
    const char* last = text_.data() + text_.size();
    auto [end, error] = std::from_chars(first, last, whole);
    if (end == last && error == std::errc()) return whole;
    if (end == last && error == std::errc::result_out_of_range) return 0;
    double real = 0;
    // The range check also turns away not-a-number and infinities; the cast
    // of anything inside it is well defined.
    if (ParseWhole(text_, real) && real >= -0x1p63 && real < 0x1p63)
        return static_cast<std::int64_t>(real);
    return 0;
}

double RemoteValue::DoubleValue() const {
    double real = 0;
    return ParseWhole(text_, real) ? real : 0.0;
}

}  // namespace engine
