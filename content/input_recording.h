// The window game's input, frame by frame, as a small text file, so that a
// ride played by hand can be played again to the identical result:
//
//   # tumbleroll replay of the window game
//   window 540x960
//   seed 42
//   level levels/05_bridge_drop.toml     (or: scenes levels/build.toml)
//   1 pointer 270 480                    frame, then what changed in it
//   40 down                              the pointer (button or finger) went down
//   43 up                                ... and up again
//   50 key F                             a key went down
//   51 release F                         ... and up
//   60 screen 540 960                    the window was resized
//   3600 end                             the last frame played
//
// Frames count from 1. A recorded game steps a fixed 1/60 s every frame, as
// the replay does, so that both run the same steps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "engine/core/input.h"

namespace content {

struct WindowReplay {
    struct Change {
        enum class Kind { Pointer, Down, Up, Key, Release, Screen };
        long long frame = 1;
        Kind kind = Kind::Pointer;
        engine::Vec2 at{0, 0};        // Pointer: pixels from the bottom-left; Screen: width, height
        engine::Key key = engine::Key::Unknown;
    };
    int width = 540, height = 960;
    std::uint64_t seed = 0;
    std::string level;   // the level file played, or
    std::string scenes;  // the scene table the whole game was played with
    std::vector<Change> changes;  // in frame order
    long long frames = 0;         // the last frame played (0 when the file has no end line)
};

struct WindowReplayLoad {
    std::optional<WindowReplay> replay;
    LevelError error;  // file, line and reason when refused
};

WindowReplayLoad ParseWindowReplay(std::string_view text, const std::string& name);
WindowReplayLoad LoadWindowReplay(const std::filesystem::path& path);

// Passes the window's input on and writes down every change of it. The file
// is written as the game goes (flushed every second), so a game that is
// killed leaves its replay up to that moment; the end line follows at exit.
class RecordingInput : public engine::InputSource {
public:
    // `header`: the replay's first lines (window, seed, level or scenes).
    RecordingInput(std::unique_ptr<engine::InputSource> window, const std::filesystem::path& file,
                   const WindowReplay& header);
    ~RecordingInput() override;
    bool ok() const { return static_cast<bool>(out_); }
    void Poll(engine::InputState& state, long long frame, double time) override;

private:
    std::unique_ptr<engine::InputSource> window_;
    std::ofstream out_;
    engine::InputState last_;
    bool first_ = true;
    long long frame_ = 0;
};

// Plays a recording back. The window (when there is one) is still polled, so
// that it can be closed, but its input is not used.
class ReplayedInput : public engine::InputSource {
public:
    ReplayedInput(std::shared_ptr<const WindowReplay> replay, std::unique_ptr<engine::InputSource> window);
    void Poll(engine::InputState& state, long long frame, double time) override;

private:
    std::shared_ptr<const WindowReplay> replay_;
    std::unique_ptr<engine::InputSource> window_;
    std::size_t next_ = 0;
};

}  // namespace content
