// The engine's log: information and error lines, written to standard error.
// Tests capture the lines with LogCapture.
#pragma once

#include <spdlog/fmt/fmt.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Log {
    template <class... A>
    static void Info(fmt::format_string<A...> format, A&&... args) {
        Write(false, fmt::format(format, std::forward<A>(args)...));
    }
    template <class... A>
    static void Error(fmt::format_string<A...> format, A&&... args) {
        Write(true, fmt::format(format, std::forward<A>(args)...));
    }
    static void Write(bool error, std::string_view line);
    // Quiet: information lines are dropped (errors still show).
    static void SetQuiet(bool quiet);
};

// Records every line logged while it lives (lines still reach the output).
class LogCapture {
public:
    struct Line {
        bool error;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<Line> lines() const;
    bool Contains(std::string_view text) const;

private:
    friend struct Log;
    void Record(bool error, std::string_view text);
    mutable std::vector<Line> lines_;
};

}  // namespace engine
