// One remote-configuration value. Values are held as text, the way the
// remote service sends them, and read as the type the caller asks for.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace engine {

// A default value as the game gives it.
using BoxedValue = std::variant<bool, std::int32_t, std::int64_t, float, double, std::string>;

// The text a default is held as: "true"/"false" for a bool, decimal for an
// integer, the shortest text that reads back to the same float or double.
std::string TextOf(const BoxedValue& value);

class RemoteValue {
public:
    // Where the value came from.
    enum class Source {
        Static,   // nothing registered for the key: the empty value
        Default,  // the default the game registered
        Remote,   // an activated fetched value
    };

    RemoteValue() = default;  // the empty value
    RemoteValue(std::string text, Source source) : text_(std::move(text)), source_(source) {}

    // True for "true", "1", "yes", "on" (any case); false otherwise.
    bool BooleanValue() const;
    // A decimal integer; a real number is cut toward zero ("2.5" reads 2).
    // Not a number, or outside the 64-bit range: 0.
    std::int64_t LongValue() const;
    // A real number ("inf" and "nan" read as such); not a number, or outside
    // the double range: 0.
    double DoubleValue() const;
    std::string StringValue() const { return text_; }

    Source source() const { return source_; }

private:
    std::string text_;
    Source source_ = Source::Static;
};

}  // namespace engine
