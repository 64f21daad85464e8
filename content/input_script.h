// A ride's input as a script: one timed action per line, for headless runs.
//
//   0.5 start          raise the start of the ride (as the start button does)
//   1.0 pointer 0.25   put the pointer at this share of the screen width (0 left, 1 right)
//   3.0 key F          press a key for one frame
//   4.0 continue       answer the first revive offer open at or after 4.0 s: continue
//   4.0 skip           ... or skip it
//   5.0 press OnPressGoNextLevelButton
//                      press the button bound to that handler, if a player could
//                      (whole-game runs; refused and reported otherwise)
//   6.0 tap 0.5 0.1    a quick tap at these shares of the screen (x from the
//                      left, y from the bottom)
//
// Times are seconds of game time since the level loaded, in order. Blank
// lines and lines starting with '#' are ignored.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "engine/core/input.h"

namespace content {

struct ScriptAction {
    enum class Kind { Start, Pointer, Key, Continue, Skip, Press, Tap };
    double time = 0;  // seconds since the level loaded
    Kind kind = Kind::Start;
    float share = 0.5f;  // Pointer and Tap: share of the screen width, [0, 1]
    float y = 0.5f;      // Tap: share of the screen height from the bottom, [0, 1]
    std::string handler;  // Press: the handler the button is bound to
    engine::Key key = engine::Key::Unknown;
    int line = 0;
};

struct InputScript {
    std::vector<ScriptAction> actions;
};

struct ScriptLoad {
    std::optional<InputScript> script;
    LevelError error;  // file, line and reason when the script is refused
};

ScriptLoad ParseInputScript(std::string_view text, const std::string& name);
ScriptLoad LoadInputScript(const std::filesystem::path& path);

// The key named by a single letter or a name (Space, Left, ...), or Unknown.
engine::Key KeyFromName(std::string_view name);

}  // namespace content
