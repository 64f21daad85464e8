// A recorded ride of `sim`: the seed and the input actually applied (the
// pointer at every step it moved, key presses, taps and button presses, the
// start and the answers to revive offers) as a small text file, an input
// script with the seed on top:
//
//   # tumbleroll replay of levels/05_bridge_drop.toml
//   seed 42
//   0.5 start
//   0.51666666666666672 pointer 0.5125
//   ...
//
// Times are written in full, so a replay applies each action on the very
// step it was recorded and rides to the identical result.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "content/input_script.h"

namespace content {

struct Replay {
    std::uint64_t seed = 0;
    InputScript script;
};

struct ReplayLoad {
    std::optional<Replay> replay;
    LevelError error;  // file, line and reason when refused
};

ReplayLoad ParseReplay(std::string_view text, const std::string& name);
ReplayLoad LoadReplay(const std::filesystem::path& path);

// Writes down the input as it is applied. One made switched off writes
// nothing (a ride that is not recorded pays nothing for it).
class ReplayRecorder {
public:
    ReplayRecorder() = default;
    explicit ReplayRecorder(bool on) : on_(on) {}
    void Start(double t) { Line(t, "start"); }
    void Pointer(double t, float share);  // only when it moved
    void Key(double t, engine::Key key);
    void Continue(double t) { Line(t, "continue"); }
    void Skip(double t) { Line(t, "skip"); }
    void Press(double t, const std::string& handler) { Line(t, "press " + handler); }
    void Tap(double t, float x, float y);
    // The whole file.
    std::string Text(std::uint64_t seed, const std::string& level) const;

private:
    void Line(double t, const std::string& action);
    bool on_ = true;
    std::string lines_;
    std::optional<float> lastShare_;
};

// A key's name as input scripts write it ("F", "Space"); empty when it has none.
std::string KeyName(engine::Key key);

// Replays grow with the ride; a long one is still far below this.
inline constexpr std::size_t kMaxReplayBytes = 64u * 1024 * 1024;

}  // namespace content
