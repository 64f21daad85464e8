// The whole game, headless: boots from scene 0 with the build's scene table
// and plays on at the fixed step, driven by an input script or the
// autopilot, noting what a tester wants to know (scenes, pages, presses,
// analytics, game events, cameras, the stores at the end).
//
// Script actions (input_script.h) run at their time, counted from the start
// of the run. `press HANDLER` presses the button bound to that handler only
// when a player could: it is shown, interactable and not covered; else the
// press is refused and noted, and nothing happens. `tap X Y` is a pointer
// tap at those shares of the screen (0..1 from the left and the bottom).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/event_recorder.h"
#include "content/input_script.h"
#include "content/scene_table.h"
#include "engine/core/core.h"

namespace content {

struct GameOptions {
    std::uint64_t seed = 0;
    std::optional<InputScript> script;
    bool autopilot = false;
    double maxSeconds = 120;  // game time from the start of the run
    std::vector<std::pair<std::string, std::string>> remote;  // remote settings for the run
    // Offscreen pictures: at each moment (seconds), the frame as a PNG file.
    std::vector<std::pair<double, std::string>> shots;
    bool gles = false;
    bool shadows = true;
};

struct GameResult {
    struct Scene {
        double t;
        std::string name;
        int index;
    };
    struct Press {
        double t;
        std::string handler;
        std::string by;      // "script" or "autopilot"
        bool accepted;
        std::string reason;  // why it was refused
    };
    struct Page {
        double t;
        std::string machine;  // "screens" or "emergency"
        std::string state;
    };
    struct Analytics {
        std::string service, kind, status, name, parameter;
        std::optional<std::int32_t> value;
    };
    struct Stored {
        std::string key;
        std::string type;  // int | float | string | bool
        std::string value;
    };

    std::uint64_t seed = 0;
    double seconds = 0;
    long long frames = 0;
    std::string sceneName;
    int sceneIndex = -1;
    std::vector<Scene> scenes;   // every scene load, the boot scene first
    std::vector<Page> pages;     // page states entered
    std::vector<Press> presses;
    std::vector<Analytics> analytics;  // both services' events, in order
    std::vector<SimEvent> events;   // game events, with the scene they happened in
    std::vector<std::string> eventScenes;
    std::vector<SimEvent> cameras;  // every change of the live camera
    std::vector<Stored> settings, save;
    std::vector<std::string> shotsWritten;
    std::vector<std::string> shotErrors;
};

class GameSession {
public:
    GameSession(engine::World& world, const SceneTableData& table, GameOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Boots the game; false (with error()) for a bad remote setting.
    bool Start();
    // Runs one frame (of the world's fixed frame time, or of `frameSeconds`
    // when given, as a window does); false once the run's time is up.
    bool Step(std::optional<float> frameSeconds = std::nullopt);
    double seconds() const;
    GameResult Result() const;
    const std::string& error() const { return error_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    std::string error_;
};

std::string ToJson(const GameResult& result);
std::string ToText(const GameResult& result);

}  // namespace content
