/*
 * Writes applied input as timed lines of text, and reads such text back as a seed and an input
 * script. The recorder's methods all append to one string through Line, and Text puts the heading
 * and seed above it. Reading goes the other way: ParseReplay takes out the seed and leaves every
 * other rule of the format to ParseInputScript, whose error it passes on.
 */
#include "content/replay.h"

#include <cstdio>
#include <sstream>

#include "content/text_file.h"

namespace content {

// Letters are worked out from their distance to Key::A, so the enum must keep A to Z in a row: A +
// 2 gives "C". The other keys are found by asking KeyFromName, so the spelling written is one that
// the reader accepts. A key in neither group is left out of the recording.
std::string KeyName(engine::Key key) {
    const int k = static_cast<int>(key);
    if (k >= static_cast<int>(engine::Key::A) && k <= static_cast<int>(engine::Key::Z))
        return std::string(1, static_cast<char>('A' + (k - static_cast<int>(engine::Key::A))));
    for (const char* name : {"Space", "Enter", "Escape", "Left", "Right", "Up", "Down", "F5"})
        if (KeyFromName(name) == key) return name;
    return "";
}

void ReplayRecorder::Line(double t, const std::string& action) {
    if (!on_) return;
    char time[40];
    // Seventeen significant digits bring any finite double back exactly: 0.1 is written as
    // 0.10000000000000001.
    std::snprintf(time, sizeof time, "%.17g", t);
    lines_ += std::string(time) + " " + action + "\n";
}

void ReplayRecorder::Pointer(double t, float share) {
    // An exact comparison: a share of 0.5 held for ten steps gives one line, and the first call
    // writes even a share of 0 because lastShare_ is still empty.
    if (!on_ || (lastShare_ && *lastShare_ == share)) return;
    lastShare_ = share;
    // Nine digits bring a float back exactly.
    char text[48];
    std::snprintf(text, sizeof text, "pointer %.9g", static_cast<double>(share));
    Line(t, text);
}

void ReplayRecorder::Key(double t, engine::Key key) {
    if (!on_) return;
    std::string name = KeyName(key);
    if (!name.empty()) Line(t, "key " + name);
}

void ReplayRecorder::Tap(double t, float x, float y) {
    if (!on_) return;
    char text[64];
    std::snprintf(text, sizeof text, "tap %.9g %.9g", static_cast<double>(x), static_cast<double>(y));
    Line(t, text);
}

std::string ReplayRecorder::Text(std::uint64_t seed, const std::string& level) const {
    // The heading has to stay on one line; a line break inside the level's name would put stray
    // text ahead of the seed.
    return "# tumbleroll replay of " + EscapeControls(level) + "\nseed " + std::to_string(seed) + "\n" + lines_;
}

ReplayLoad ParseReplay(std::string_view text, const std::string& name) {
    // The seed line comes first; the rest is an input script. The seed line
    // becomes a comment, so the script's line numbers stay the file's.
    std::string rest;
    std::optional<std::uint64_t> seed;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string first;
        // Looks at first words only until a seed is found. A second seed line therefore goes to
        // the script parser unchanged.
        if (!seed && (words >> first)) {
            if (first == "window")
                return {std::nullopt,
                        {name, number, "this replay was recorded in the window: play it with tumbleroll --replay FILE"}};
            if (first == "seed") {
                std::string value, extra;
                // The digit test comes before stoull because stoull accepts a minus sign and wraps
                // the value round.
                if (!(words >> value) || (words >> extra) || value.find_first_not_of("0123456789") != std::string::npos)
                    return {std::nullopt, {name, number, "seed needs a whole number 0 or more"}};
                try {
                    seed = std::stoull(value);
                } catch (const std::exception&) {
                    return {std::nullopt, {name, number, "seed " + value + " is too large"}};
                }
                line = "# " + line;
            }
        }
        rest += line + "\n";
    }
    if (!seed) return {std::nullopt, {name, 0, "no 'seed N' line: this is not a replay (record one with --record)"}};
    ScriptLoad script = ParseInputScript(rest, name);
    if (!script.script) return {std::nullopt, script.error};
    return {Replay{*seed, *script.script}, {}};
}

ReplayLoad LoadReplay(const std::filesystem::path& path) {
    TextFile file = ReadTextFile(path, kMaxReplayBytes);
    if (!file.text) return {std::nullopt, {path.string(), 0, file.error}};
    return ParseReplay(*file.text, path.string());
}

}  // namespace content
