/*
 * Turns the text of a timed input script into a list of actions, or into one error that names the
 * first bad line. The file loader reads the text and hands it to the parser, which splits it into
 * lines and each line into words, checks them and appends an action in file order. Key names go
 * through a lookup whose Unknown result the parser turns into an error. A result holds either a
 * script or a filled-in error, so callers test the optional first.
 */
#include "content/input_script.h"

#include <cctype>
#include <cmath>
#include <sstream>

#include "content/text_file.h"

namespace content {

engine::Key KeyFromName(std::string_view name) {
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
        // Counts letters from A, so 'c' and 'C' both give 2 and become Key::A + 2. This needs the
        // letters in engine::Key to stay consecutive and in alphabetical order.
        int offset = std::toupper(static_cast<unsigned char>(name[0])) - 'A';
        return static_cast<engine::Key>(static_cast<int>(engine::Key::A) + offset);
    }
    struct Named {
        const char* name;
        engine::Key key;
    };
    static const Named named[] = {{"Space", engine::Key::Space}, {"Enter", engine::Key::Enter},
                                  {"Escape", engine::Key::Escape}, {"Left", engine::Key::Left},
                                  {"Right", engine::Key::Right},   {"Up", engine::Key::Up},
                                  {"Down", engine::Key::Down},     {"F5", engine::Key::F5}};
    // Unlike single letters, these names must match in case: "Space" is found, "space" ends as
    // Unknown.
    for (const Named& n : named)
        if (name == n.name) return n.key;
    return engine::Key::Unknown;
}

ScriptLoad ParseInputScript(std::string_view text, const std::string& name) {
    InputScript script;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    double last = 0;
    // Captures number by reference, so an error carries the line being parsed at the moment of the
    // call, counted from 1.
    auto fail = [&](const std::string& reason) { return ScriptLoad{std::nullopt, {name, number, reason}}; };
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string timeText;
        // Blank lines and comments are skipped after counting, which keeps error lines equal to
        // those in an editor.
        if (!(words >> timeText) || timeText[0] == '#') continue;
        ScriptAction a;
        a.line = number;
        char* end = nullptr;
        a.time = std::strtod(timeText.c_str(), &end);
        // strtod stops at the first character it can't use, so "1.5s" leaves end at 's' and is
        // refused. It also accepts "inf" and "nan", hence the isfinite test.
        if (*end != '\0' || !std::isfinite(a.time) || a.time < 0)
            return fail("'" + timeText + "' is not a time in seconds (a number, 0 or more)");
        // Equal times pass, so two actions may share a moment and keep their file order.
        if (a.time < last) return fail("actions must be in time order; this one comes before the one above");
        last = a.time;
        std::string verb;
        if (!(words >> verb))
            return fail("a time needs an action: start, pointer, key, continue, skip, press or tap");
        if (verb == "start") {
            a.kind = ScriptAction::Kind::Start;
        } else if (verb == "pointer") {
            a.kind = ScriptAction::Kind::Pointer;
            if (!(words >> a.share) || !std::isfinite(a.share) || a.share < 0 || a.share > 1)
                return fail("pointer needs a share of the screen width from 0 (left) to 1 (right)");
        } else if (verb == "key") {
            a.kind = ScriptAction::Kind::Key;
            std::string keyName;
            if (!(words >> keyName)) return fail("key needs a key name, for example F");
            a.key = KeyFromName(keyName);
            if (a.key == engine::Key::Unknown) return fail("unknown key '" + keyName + "'");
        } else if (verb == "continue") {
            a.kind = ScriptAction::Kind::Continue;
        } else if (verb == "skip") {
            a.kind = ScriptAction::Kind::Skip;
        } else if (verb == "press") {
            a.kind = ScriptAction::Kind::Press;
            // A leading '#' means the handler was left out before a comment; without this test the
            // '#' would be taken as its name.
            if (!(words >> a.handler) || a.handler[0] == '#')
                return fail("press needs the handler of a button, for example OnPressStartGame");
        } else if (verb == "tap") {
            a.kind = ScriptAction::Kind::Tap;
            if (!(words >> a.share >> a.y) || !std::isfinite(a.share) || !std::isfinite(a.y) || a.share < 0 ||
                a.share > 1 || a.y < 0 || a.y > 1)
                return fail("tap needs two shares of the screen from 0 to 1: x from the left, y from the bottom");
        } else {
            return fail("unknown action '" + verb + "': use start, pointer, key, continue, skip, press or tap");
        }
        std::string extra;
        // Allows a trailing comment, as in "3.0 key F # brake". It also catches the rest of a
        // half-read number: "0.25x" leaves "x" here.
        if (words >> extra && extra[0] != '#') return fail("unexpected '" + extra + "' after the action");
        script.actions.push_back(a);
    }
    return {script, {}};
}

ScriptLoad LoadInputScript(const std::filesystem::path& path) {
    TextFile file = ReadTextFile(path);
    if (!file.text) return {std::nullopt, {path.string(), 0, file.error}};
    return ParseInputScript(*file.text, path.string());
}

}  // namespace content
