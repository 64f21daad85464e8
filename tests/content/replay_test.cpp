// Replays (the simulator's and the window game's) and the level's hot reload.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/boot_scene.h"
#include "content/event_recorder.h"
#include "content/input_recording.h"
#include "content/level_file.h"
#include "content/level_reload.h"
#include "content/replay.h"
#include "content/scene_table.h"
#include "content/sim_runner.h"
#include "core/player_controller.h"
#include "support/level_fixture.h"

namespace {

// Rides are recorded and played back to see that the outcome is identical, in two forms: the
// simulator's script, run by Ride, and the window game's input, run by PlayWindowGame. Both
// helpers set up a new world and data folder for each run, so nothing but the arguments carries
// over, and outcomes are compared as text. The last test runs a window level too, but rewrites its
// file and presses F5 to see the level rebuilt or kept.
std::string TestLevel(const char* name) { return std::string(TR_SOURCE_DIR) + "/tests/levels/" + name; }

// Plays one ride in a world of its own and returns the result by value, before that world and its
// folder go away. The result is dereferenced unchecked, so the level and options must be ones that
// RunSim can start.
content::SimResult Ride(const content::LevelData& level, const content::SimOptions& options) {
    test::TempDir dir;
    engine::WorldOptions o;
    o.seed = options.seed;
    o.dataDir = dir.path();
    engine::World world(o);
    return *content::RunSim(world, level, options).result;
}

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are, so the size checked later is the size on disk.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    // Replaces the whole file, and the temporary stream closes it within this statement, so a
    // reload requested on the next line reads the new text.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Collects the scene's objects with exactly this name. The pointers do not own anything and must
// not be kept across a reload that rebuilds the scene.
std::vector<engine::SceneObject*> Named(engine::World& w, const std::string& name) {
    std::vector<engine::SceneObject*> out;
    for (const auto& o : w.ActiveScene().objects())
        if (o->name == name) out.push_back(o.get());
    return out;
}

}  // namespace

TEST(Replay, ARecordedRideRidesAgainToTheIdenticalResult) {
    content::LevelLoad load = content::LoadLevelFile(TestLevel("skate_slalom.toml"));
    ASSERT_TRUE(load.level) << load.error.Describe();
    // A wobbly autopilot that falls and continues (pointer moves, the start,
    // answers), and a script with a key, a tap, a press and a skip.
    content::SimOptions wobbly;
    wobbly.seed = 11;
    wobbly.autopilot = true;
    wobbly.skill = 0.3f;
    content::SimOptions scripted;
    scripted.seed = 5;
    // The last two actions share the time 4.0, so the recording also has to cope with two actions
    // at one moment.
    scripted.script = content::ParseInputScript(
                          "0.5 start\n1.0 pointer 0.2\n2.5 key F\n3.0 tap 0.5 0.1\n3.5 press OnPressStartGame\n"
                          "4.0 pointer 0.8\n4.0 skip\n",
                          "script")
                          .script;
    // Taken by value, so that recording can be switched on without touching the originals.
    for (content::SimOptions recorded : {wobbly, scripted}) {
        SCOPED_TRACE(recorded.seed);
        recorded.record = true;
        content::SimResult first = Ride(*load.level, recorded);
        ASSERT_FALSE(first.replay.empty());
        content::ReplayLoad replay = content::ParseReplay(first.replay, "ride.replay");
        ASSERT_TRUE(replay.replay) << replay.error.Describe();
        EXPECT_EQ(replay.replay->seed, recorded.seed);
        // Only the seed and the script come from the replay. The autopilot and its skill are not
        // carried over, so the wobbly ride has to be reproduced from its recorded actions.
        content::SimOptions again;
        again.seed = replay.replay->seed;
        again.script = replay.replay->script;
        again.record = true;
        content::SimResult second = Ride(*load.level, again);
        EXPECT_EQ(content::ToJson(first), content::ToJson(second));
        // Recording the replay gives the same file again.
        EXPECT_EQ(first.replay, second.replay);
    }
}

TEST(Replay, FilesThatAreNoReplayAreRefusedWithTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"0.5 start\n", 0, "no 'seed N' line"},
        {"# a comment\nseed x\n0.5 start\n", 2, "whole number"},
        {"seed 99999999999999999999\n", 1, "too large"},
        {"seed 1\n0.5 jump\n", 2, "unknown action"},
        {"window 540x960\nseed 1\n", 1, "recorded in the window"},
    };
    for (const Case& c : cases) {
        content::ReplayLoad refused = content::ParseReplay(c.text, "bad.replay");
        EXPECT_FALSE(refused.replay) << c.text;
        EXPECT_EQ(refused.error.line, c.line) << c.text;
        EXPECT_NE(refused.error.reason.find(c.says), std::string::npos) << refused.error.reason;
    }
    const Case windowCases[] = {
        {"seed 1\n0.5 start\n", 2, "not a window replay"},
        {"window 540x960\nlevel a.toml\n", 0, "no 'seed N' line"},
        {"window 540x960\nseed 1\n", 0, "'level FILE' or 'scenes FILE'"},
        {"window 540x960\nseed 1\nlevel a.toml\n5 pointer 1 2\n4 down\n", 5, "in order"},
        {"window 540x960\nseed 1\nlevel a.toml\n5 key F12\n", 4, "unknown key"},
        {"window 540x960\nseed 1\nlevel a.toml\n5 wiggle\n", 4, "unknown change"},
        {"window 99999x960\nseed 1\nlevel a.toml\n", 1, "WIDTHxHEIGHT"},
    };
    for (const Case& c : windowCases) {
        content::WindowReplayLoad refused = content::ParseWindowReplay(c.text, "bad.replay");
        EXPECT_FALSE(refused.replay) << c.text;
        EXPECT_EQ(refused.error.line, c.line) << c.text;
        EXPECT_NE(refused.error.reason.find(c.says), std::string::npos) << refused.error.reason;
    }
}

// The window game as the window plays one level: the persistent objects,
// then the level with its pages, driven by a player's input.
struct WindowRun {
    std::vector<content::SimEvent> events;
    engine::Vec3 rider{0, 0, 0};
    // Turns a run into text, so that two runs compare in one step and a failure prints both.
    std::string Describe() const {
        std::ostringstream out;
        // Nine significant digits tell any two different floats apart; the default of six could
        // hide a small drift between the runs.
        out.precision(9);
        for (const content::SimEvent& e : events) out << e.t << " " << e.name << " " << e.where.x << "\n";
        out << rider.x << " " << rider.y << " " << rider.z;
        return out.str();
    }
};

// Starts the boot scene for the persistent objects, loads the level as scene 1 and runs a fixed
// number of frames. The world takes over the input source and is gone on return, so callers open a
// recording only after this.
WindowRun PlayWindowGame(const content::SceneEntry& entry, std::unique_ptr<engine::InputSource> input, int frames) {
    WindowRun run;
    test::TempDir dir;
    // The seed matches the 21 that the replay's header is given below.
    engine::WorldOptions o = test::TestOptions(21);
    o.dataDir = dir.path();
    engine::World world(o);
    world.SetInputSource(std::move(input));
    world.SetBuildTable({{"Boot", [](engine::World& w) { content::BuildPersistentObjects(w); }},
                         {entry.name, content::ReloadableLevelScene(entry, 1, [&run](engine::World& w, const auto&) {
                              // The recorder writes straight into run.events. That is sound
                              // because run is declared before the world and so outlives the
                              // objects in it.
                              w.CreateObject("EventRecorder").AddComponent<content::EventRecorder>().events =
                                  &run.events;
                          })}});
    world.StartScene(0);
    world.LoadScene(1);
    for (int i = 0; i < frames; ++i) world.Frame();
    // With no player in the scene the position stays at the origin.
    if (PlayerController* player = PlayerController::Instacne.get()) run.rider = player->transform().position();
    return run;
}

TEST(WindowReplay, AGamePlayedByHandPlaysAgainToTheIdenticalResult) {
    content::LevelLoad load = content::LoadLevelFile(TestLevel("skate_slalom.toml"));
    ASSERT_TRUE(load.level) << load.error.Describe();
    content::SceneEntry entry{"Level", content::SceneKind::Level,
                              std::make_shared<const content::LevelData>(*load.level)};
    // A player: taps the start page, drags left and right, flips, taps a quick
    // double tap within one frame, holds a key across frames.
    using S = engine::ScriptedInput;
    // A factory and not one object, because each run takes ownership of its input; this way two
    // runs get the same script from its beginning.
    auto player = [] {
        auto in = std::make_unique<S>();
        in->AtFrame(1, S::MovePointer({270, 480}))
            .AtFrame(40, S::PressPointer())
            .AtFrame(44, S::ReleasePointer())
            .AtFrame(60, S::PressPointer())
            .AtFrame(90, S::MovePointer({120.25f, 470}))
            .AtFrame(150, S::MovePointer({400.5f, 490}))
            .AtFrame(160, S::PressKey(engine::Key::F))
            .AtFrame(200, [](engine::InputState& s) {
                // The pointer is down both before and after this frame, so a recorder comparing
                // only the state at the end of each frame would lose the second tap.
                s.ReleasePointer();
                s.PressPointer();
            })
            .AtFrame(230, [](engine::InputState& s) { s.Press(engine::Key::Left); })
            .AtFrame(260, [](engine::InputState& s) { s.Release(engine::Key::Left); })
            .AtFrame(300, S::ReleasePointer())
            .AtFrame(320, S::MovePointer({300, 480}));
        return in;
    };
    test::TempDir files;
    const std::filesystem::path file = files.path() / "window.replay";
    // The header carries what the input itself does not know: the seed and which level was played.
    content::WindowReplay header;
    header.seed = 21;
    header.level = load.level->file;
    const int frames = 900;
    WindowRun played = PlayWindowGame(entry, std::make_unique<content::RecordingInput>(player(), file, header), frames);
    WindowRun direct = PlayWindowGame(entry, player(), frames);
    EXPECT_EQ(played.Describe(), direct.Describe()) << "recording changes nothing";
    // Two runs in which nothing happened would also be equal, so the ride must have left some
    // events.
    ASSERT_GE(played.events.size(), 2u) << "the ride started";

    content::WindowReplayLoad replay = content::LoadWindowReplay(file);
    ASSERT_TRUE(replay.replay) << replay.error.Describe() << "\n" << ReadFile(file);
    EXPECT_EQ(replay.replay->seed, 21u);
    EXPECT_EQ(replay.replay->level, load.level->file);
    // The last input change is at frame 320, yet the replay must know about all 900 frames,
    // including the idle stretch at the end.
    EXPECT_EQ(replay.replay->frames, frames);
    WindowRun again = PlayWindowGame(
        entry, std::make_unique<content::ReplayedInput>(std::make_shared<const content::WindowReplay>(*replay.replay),
                                                        nullptr),
        frames);
    EXPECT_EQ(played.Describe(), again.Describe());
    // 2000 bytes over 900 frames is little more than 2 bytes a frame, too few for a line per
    // frame.
    EXPECT_LT(ReadFile(file).size(), 2000u) << "only the changes are written";
}

TEST(HotReload, AGoodFileRebuildsTheLevelABadOneKeepsItAndShowsWhy) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "level.toml";
    const std::string good = "[[segment]]\nlength = 60\n[[obstacle]]\nz = 30\n";
    WriteFile(file, good);
    content::LevelLoad load = content::LoadLevelFile(file);
    ASSERT_TRUE(load.level) << load.error.Describe();
    content::SceneEntry entry{"Level", content::SceneKind::Level,
                              std::make_shared<const content::LevelData>(*load.level)};
    engine::WorldOptions o = test::TestOptions(3);
    o.dataDir = dir.path();
    engine::World world(o);
    auto source = std::make_unique<engine::DirectInput>();
    // The reference is taken before the source is moved into the world. Moving the unique_ptr does
    // not move the object, so the test can go on pressing keys through it while the world lives.
    engine::DirectInput& input = *source;
    world.SetInputSource(std::move(source));
    world.SetBuildTable({{"Boot", [](engine::World& w) { content::BuildPersistentObjects(w); }},
                         {entry.name, content::ReloadableLevelScene(entry, 1)}});
    world.StartScene(0);
    world.LoadScene(1);
    world.RunFrames(3);
    EXPECT_EQ(content::FindObstacles(world).size(), 1u);

    // A good file: the level is built again from it.
    WriteFile(file, good + "[[obstacle]]\nz = 45\nx = 2\n");
    input.Press(engine::Key::F5);
    world.RunFrames(3);
    EXPECT_EQ(content::FindObstacles(world).size(), 2u);
    EXPECT_TRUE(Named(world, "ReloadError").empty());

    // A bad one: the level goes on, and the fault shows with file and line.
    WriteFile(file, good + "[[obstacle]]\nz = 45\nslop = 2\n");
    // Object count and rider are noted before the bad reload. Afterwards one more object, the
    // error text, and the same rider pointer show that the scene was not rebuilt.
    const std::size_t objects = world.ActiveScene().objects().size();
    PlayerController* rider = PlayerController::Instacne.get();
    input.Press(engine::Key::F5);
    world.RunFrames(3);
    // Looked up by name after the reload, since the good reload has built the scene's objects
    // anew; at(0) throws if there is none.
    auto* hot = Named(world, "LevelHotReload").at(0)->GetComponent<content::LevelHotReload>();
    EXPECT_NE(hot->shownError().find(file.string() + ":7:"), std::string::npos) << hot->shownError();
    std::vector<engine::SceneObject*> shown = Named(world, "ReloadError");
    ASSERT_EQ(shown.size(), 1u);
    const std::string& text = shown[0]->GetComponent<engine::UiText>()->text;
    // On screen a line break follows the position, so the path and the reason stand on separate
    // lines.
    EXPECT_NE(text.find(file.string() + ":7:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("slop"), std::string::npos) << text;
    EXPECT_EQ(world.ActiveScene().objects().size(), objects + 1);
    EXPECT_EQ(PlayerController::Instacne.get(), rider);
    EXPECT_EQ(content::FindObstacles(world).size(), 2u);
}
