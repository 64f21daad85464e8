// The headless level simulator: loads a level, rides it at the fixed step
// with a script or the autopilot, and reports what happened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/event_recorder.h"
#include "content/input_script.h"
#include "content/level_data.h"
#include "content/replay.h"
#include "engine/core/core.h"

namespace content {

struct SimOptions {
    std::uint64_t seed = 0;
    std::optional<InputScript> script;
    bool autopilot = false;
    // How well the autopilot rides, 0..1: its reaction delay, the noise in
    // its steering and how far ahead it looks are those of a player of this
    // skill. 1 rides as well as it can.
    float skill = 1;
    // false: the autopilot starts and continues at revive offers but never
    // steers (the pointer rests at the centre), as a player who does not steer.
    bool steering = true;
    double maxSeconds = 120;  // game time
    std::vector<std::pair<std::string, std::string>> remote;  // remote settings for the run
    bool record = false;  // write down the input applied (SimResult::replay)
};

struct SimResult {
    std::string level;
    std::uint64_t seed = 0;
    std::string outcome;  // win | lose | revive_offered | timeout
    double seconds = 0;
    int falls = 0;
    int respawns = 0;
    float scoreMultiplier = 0;
    std::vector<SimEvent> events;
    std::vector<SimEvent> cameras;  // every change of the live camera (name: the camera's)
    long long frames = 0;
    std::string replay;  // with SimOptions::record: the replay file's text
};

// Runs the level in `world` (fresh, with its data directory set). Fails with
// an error text (and no result) for a remote setting that does not exist.
struct SimRun {
    std::optional<SimResult> result;
    std::string error;
};
SimRun RunSim(engine::World& world, const LevelData& level, const SimOptions& options);

// The same ride frame by frame, for tools that look at it on the way (the
// screenshot mode stops it at a moment and takes a picture).
class SimSession {
public:
    SimSession(engine::World& world, const LevelData& level, SimOptions options);
    ~SimSession();
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;
    // Builds the level; false (with error()) for a bad remote setting.
    bool Start();
    // Runs one frame; false once the ride has ended or timed out.
    bool Step();
    double seconds() const;  // game time since the level loaded
    SimResult Result() const;
    const std::string& error() const { return error_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    std::string error_;
};

std::string ToJson(const SimResult& result);
std::string ToText(const SimResult& result);

// The level's obstacles, for the autopilot.
std::vector<engine::Ref<engine::SceneObject>> FindObstacles(engine::World& world);
// The autopilot's choice of steering target x for a rider at (x, z), minding
// the obstacles up to `lookAhead` world units ahead.
float AutopilotTarget(const std::vector<engine::Ref<engine::SceneObject>>& obstacles, float riderX, float riderZ,
                      float minX, float maxX, float lookAhead = 28.0f);

// What a player of `skill` (0..1) is like at the controls.
struct SkillProfile {
    float reactionDelay;  // seconds between seeing and steering
    float noise;          // world units: how far the hand wanders off the line
    float lookAhead;      // world units
    float fingerSpeed;    // screen widths per second
};
SkillProfile SkillProfileOf(float skill);

}  // namespace content
