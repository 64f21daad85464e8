/*
 * Runs the game scene by scene in one engine world, feeds it input from a script, the autopilot or
 * both, and gathers what happened in a GameResult. Start must succeed before the first Step, since
 * it installs the input source and the wrapped scene builders. Each Step settles the frame's
 * input, advances the world once, then drains events, camera changes and due shots. The State
 * carries everything from step to step, and scene builders and animator notes write into it while
 * the world runs. Result copies the record and adds the stores and analytics; ToJson and ToText
 * print that copy.
 */
#include "content/game_session.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

#include "content/sim_runner.h"
#include "core/events_controller.h"
#include "core/game_manager.h"
#include "core/player_controller.h"
#include "content/remote_overrides.h"
#include "engine/anim/anim.h"
#include "engine/render/render.h"
#include "engine/services/services.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "screens/ui_controller.h"

namespace content {

namespace {

using Verdict = engine::UiSystem::PressVerdict;

// Cuts a time to milliseconds for the JSON, so 1.23456 becomes 1.235 and the noise of summed frame
// times disappears.
double Rounded(double t) { return std::round(t * 1000) / 1000; }

// The handlers the autopilot presses, in what a player would do.
constexpr const char* kStart = "OnPressStartGame";
constexpr const char* kContinue = "OnPressContiniue";
constexpr const char* kSkip = "OnPressSkipRevive";
constexpr const char* kRepeat = "OnPressRepeatLevelButton";
constexpr const char* kNotNow = "OnPressNotNow";
constexpr const char* kCloseShop = "CloseShop";
constexpr const char* kCloseShowcase = "CloseMysteryLevelShowcaseScene";

// The page states entered in the run: the level's screens and its emergency
// button note each state of their machines as it becomes current.
struct PageLog {
    engine::World* world = nullptr;
    double origin = 0;
    std::vector<GameResult::Page> pages;
};

// Appends one page entry whenever its state is entered. It shares ownership of the log because the
// animator holding it belongs to the world, which can outlive the session.
class PageNote : public engine::anim::StateBehaviour {
public:
    PageNote(std::shared_ptr<PageLog> log, const char* machine, std::string state)
        : log_(std::move(log)), machine_(machine), state_(std::move(state)) {}
    void StateEntered(engine::anim::Animator&) override {
        // The time is read on entry and counted from the run's origin, so the log needs its world
        // and origin set before a note can fire.
        log_->pages.push_back({log_->world->gameTime() - log_->origin, machine_, state_});
    }

private:
    std::shared_ptr<PageLog> log_;
    std::string machine_;
    std::string state_;
};

// Hangs a note on every state of a new level's two machines, before its
// first frame. The screens already show their first page (the start page):
// it counts as entered now.
void WatchPages(const std::shared_ptr<PageLog>& log) {
    // A scene without a UIController has no pages to watch and adds nothing to the log.
    UIController* ui = UIController::Instance.get();
    if (!ui) return;
    auto watch = [&](engine::anim::Animator* machine, const char* name) {
        if (!machine) return;
        // Each state gets its own note with its name copied in, so the note need not ask the
        // animator which state was entered.
        for (const auto& state : machine->baseLayer().states())
            state->AddBehaviour<PageNote>(log, name, state->name());
    };
    watch(ui->animator.get(), "screens");
    watch(ui->emergencyRestartButton.get(), "emergency");
    // The notes report only later entries, so the state that is already current has to be logged
    // by hand, or the first page would be absent from the record.
    if (ui->animator && !ui->animator->CurrentStateName().empty())
        log->pages.push_back(
            {log->world->gameTime() - log->origin, "screens", std::string(ui->animator->CurrentStateName())});
}

}  // namespace

// Lives on the heap behind the session's unique_ptr, so its address stays fixed. That matters
// because scene builders and event recorders keep raw pointers to it or into it; the session has
// to stay alive while the world can still use them.
struct GameSession::State {
    engine::World& world;
    const SceneTableData& table;
    GameOptions options;
    // Owned by the world once Start has handed it over; this is a borrowed pointer, null until
    // then.
    engine::DirectInput* input = nullptr;
    std::vector<ScriptAction> actions;
    // Index of the first script action not yet carried out; it only moves forward.
    std::size_t next = 0;
    std::vector<ScriptAction> answers;  // continue / skip waiting for an offer
    // Horizontal pointer position as a share of the screen width, kept between frames. It begins
    // in the middle and stays until a script action or the autopilot moves it.
    float share = 0.5f;
    double origin = 0;

    GameResult result;
    LiveCameraLog cameras;
    std::vector<SimEvent> sceneEvents;  // the current scene's recorder writes here
    // Index of the next entry in options.shots; a failed shot counts as taken too.
    std::size_t shotsTaken = 0;

    // The scene now, and what the autopilot did in it.
    long long sceneBuilds = 0;  // scenes built so far
    // Differs from sceneBuilds exactly when a scene was built since the last Step looked.
    // Comparing counts rather than names catches a reload of the same scene.
    long long sceneLoads = 0;   // of those, the ones the session has noted
    double sceneStart = 0;
    bool started = false;
    // Run time at which the autopilot first saw the game over in this scene; -1 means not yet.
    double lostAt = -1;
    std::vector<engine::Ref<engine::SceneObject>> obstacles;
    std::shared_ptr<PageLog> pages = std::make_shared<PageLog>();

    double Now() const { return world.gameTime() - origin; }
};

GameSession::GameSession(engine::World& world, const SceneTableData& table, GameOptions options)
    : state_(std::make_unique<State>(State{world, table, std::move(options)})) {}

GameSession::~GameSession() = default;

bool GameSession::Start() {
    State& s = *state_;
    engine::World& world = s.world;
    // The remote values go in before any scene is built, and a bad one ends Start with error_ set
    // and the world's input and scenes left alone.
    if (!MakeRemoteRecord(world, s.options.remote, error_)) return false;
    auto input = std::make_unique<engine::DirectInput>();
    // The raw pointer is taken before the move, as the unique_ptr is empty afterwards.
    s.input = input.get();
    world.SetInputSource(std::move(input));
    // Has to be set before scene 0 starts, because each recorder copies the origin while its scene
    // is being built. A world already at 5 s thus still gives a run that counts from 0.
    s.origin = world.gameTime();
    s.pages->world = &world;
    s.pages->origin = s.origin;
    State* state = &s;
    // The callback puts a fresh recorder into a scene, but they all write to the same sceneEvents
    // list, which Step empties after each frame.
    std::vector<engine::SceneDefinition> scenes = SceneTable(s.table, [state](engine::World& w, const SceneEntry&) {
        auto& recorder = w.CreateObject("EventRecorder").AddComponent<EventRecorder>();
        recorder.events = &state->sceneEvents;
        recorder.origin = state->origin;
    });
    // Every build of a scene (a reload of the same one too) counts.
    for (engine::SceneDefinition& def : scenes)
        def.build = [build = def.build, state](engine::World& w) {
            // The capture holds the old builder by value, so replacing def.build does not lose it.
            // The count goes up first, then the real build runs.
            ++state->sceneBuilds;
            build(w);
        };
    // The table is handed over only after wrapping; a builder wrapped later would not be counted.
    world.SetBuildTable(std::move(scenes));
    world.StartScene(0);
    if (s.options.script) s.actions = s.options.script->actions;
    return true;
}

double GameSession::seconds() const { return state_->Now(); }

namespace {

// Presses the button bound to handler if a player could; notes the press.
bool Press(engine::World& world, engine::DirectInput& input, GameResult& result, double now,
           const std::string& handler, const char* by) {
    // One check supplies both the verdict and the point to tap, so the tap lands where the button
    // was found pressable.
    auto check = world.Subsystem<engine::UiSystem>().CheckPress(handler);
    bool ok = check.verdict == Verdict::Pressable;
    // Refused presses are recorded as well, with the verdict's name as the reason; an accepted
    // press has an empty one.
    result.presses.push_back({now, handler, by, ok, ok ? "" : std::string(engine::UiSystem::NameOf(check.verdict))});
    if (ok) input.Tap(check.point);
    return ok;
}

// Asks without pressing or recording, so the autopilot can wait for a button without filling the
// result with refusals.
bool Pressable(engine::World& world, const char* handler) {
    return world.Subsystem<engine::UiSystem>().CheckPress(handler).verdict == Verdict::Pressable;
}

// True for a button that exists but is hidden, covered or disabled. Callers use it to tell "wait
// for it" from "this level has none".
bool HasButton(engine::World& world, const char* handler) {
    return world.Subsystem<engine::UiSystem>().CheckPress(handler).verdict != Verdict::NoSuchButton;
}

}  // namespace

bool GameSession::Step(std::optional<float> frameSeconds) {
    State& s = *state_;
    engine::World& world = s.world;
    // Taken once before the frame, so everything noted while preparing the input bears the time at
    // which the frame begins.
    const double now = s.Now();
    if (now >= s.options.maxSeconds) return false;

    // A new scene (or the same one loaded again): note it, and start the
    // autopilot's plan for it over.
    if (s.sceneBuilds != s.sceneLoads) {
        // Catching up by assignment rather than by one means several builds between two steps are
        // noted as a single scene, the one active now.
        s.sceneLoads = s.sceneBuilds;
        s.result.scenes.push_back({now, world.ActiveSceneName(), world.ActiveSceneIndex()});
        s.sceneStart = now;
        s.started = false;
        s.lostAt = -1;
        // Obstacles are collected once per scene build, and the steering below reuses this list
        // each frame.
        s.obstacles = FindObstacles(world);
        WatchPages(s.pages);
    }

    GameResult& r = s.result;
    // Carries out every action that is due, in list order, so an action with a later time holds
    // back those behind it. The small margin lets an action at 1.0 run on the frame whose summed
    // time came out as 0.9999999999.
    while (s.next < s.actions.size() && s.actions[s.next].time <= now + 1e-9) {
        const ScriptAction& a = s.actions[s.next++];
        switch (a.kind) {
            case ScriptAction::Kind::Start:
                // Raises the start event directly, without a button. In a scene with no hub the
                // action is used up with no effect.
                if (EventsController* hub = EventsController::Instance.get()) hub->OnStartGame.Raise();
                break;
            case ScriptAction::Kind::Pointer: s.share = a.share; break;
            case ScriptAction::Kind::Key: s.input->Press(a.key); break;
            case ScriptAction::Kind::Continue:
            // Only queued here: the offer it answers may not be open yet, and the block after the
            // autopilot takes it up once it is.
            case ScriptAction::Kind::Skip: s.answers.push_back(a); break;
            case ScriptAction::Kind::Press: Press(world, *s.input, r, now, a.handler, "script"); break;
            case ScriptAction::Kind::Tap:
                // Shares become pixels at the current screen size: on a 540x960 screen, 0.5 and
                // 0.25 give the point (270, 240). Unlike a press, the tap is not checked against a
                // button or noted in the result.
                s.input->Tap({a.share * static_cast<float>(world.input().screenWidth),
                              a.y * static_cast<float>(world.input().screenHeight)});
                break;
        }
    }

    PlayerController* player = PlayerController::Instacne.get();
    UIController* ui = UIController::Instance.get();
    const double inScene = now - s.sceneStart;
    if (s.options.autopilot) {
        if (player) {
            engine::Vec3 p = player->transform().position();
            // While a player exists the steering takes over the share, moving on from wherever a
            // script action left it.
            float x = AutopilotTarget(s.obstacles, p.x, p.z, player->minXPos, player->maxXPos);
            // Maps a track position to a screen share, taking the track as centred on 0. With
            // maxXPos 2, x = -2 gives 0, x = 0 gives 0.5 and x = 2 gives 1.
            float want = engine::Clamp01((x + player->maxXPos) / (2 * player->maxXPos));
            // The pointer crosses the screen in under a second, whatever the frame's length.
            const float reach = frameSeconds ? 1.2f * *frameSeconds : 1.2f / 60.0f;
            // At 1/60 s the reach is 0.02 per frame, so going from edge to edge takes 50 frames,
            // about 0.83 s.
            s.share = engine::MoveTowards(s.share, want, reach);
        }
        // This chain takes one branch per frame. The prompt comes first, so while it can be
        // dismissed the start, retry and close steps wait.
        if (HasButton(world, kNotNow) && Pressable(world, kNotNow)) {
            Press(world, *s.input, r, now, kNotNow, "autopilot");
        } else if (player && !s.started && inScene >= 0.5) {
            // Like a player: tap the start button; a level without one
            // starts as the stand-in keys do.
            if (!HasButton(world, kStart)) {
                // started is set even when there is no hub, so the autopilot tries this once per
                // scene build.
                if (EventsController* hub = EventsController::Instance.get()) hub->OnStartGame.Raise();
                s.started = true;
            } else if (Pressable(world, kStart)) {
                // A start button that exists but cannot be pressed yet leaves started false, and
                // the next frame tries again.
                s.started = Press(world, *s.input, r, now, kStart, "autopilot");
            }
        } else if (ui && ui->isGameOver) {
            // The first sight of the loss fixes the time, and the retry comes a second later: lost
            // at 12.0 s, it may press from 13.0 s on. It keeps trying each frame until a new scene
            // build resets the plan.
            if (s.lostAt < 0) s.lostAt = now;
            if (now - s.lostAt >= 1.0 && Pressable(world, kRepeat)) Press(world, *s.input, r, now, kRepeat, "autopilot");
        } else if (!player && inScene >= 1.0) {
            // Scenes without a player are left by whichever close button can be pressed; one that
            // is absent is simply passed over.
            for (const char* close : {kCloseShop, kCloseShowcase})
                if (Pressable(world, close)) Press(world, *s.input, r, now, close, "autopilot");
        }
    }
    // Set on every step, even when the share did not change, so the pixel position follows a
    // change of screen size. The height stays at the middle.
    s.input->pointer = {s.share * static_cast<float>(world.input().screenWidth),
                        0.5f * static_cast<float>(world.input().screenHeight)};

    bool offerOpen = ui && ui->IsReviveOfferOpen();
    if (offerOpen) {
        // A queued script answer goes before the autopilot, which on its own always continues.
        bool scripted = !s.answers.empty();
        if (scripted || s.options.autopilot) {
            const char* handler = kContinue;
            // The answer is only looked at here and leaves the queue after it has been given, so
            // one that comes too early is kept.
            if (scripted) handler = s.answers.front().kind == ScriptAction::Kind::Continue ? kContinue : kSkip;
            const char* by = scripted ? "script" : "autopilot";
            // The answer waits while the page is still coming in; a level
            // without the page answers through the screens at once.
            bool answered = true;
            // With no such button in the scene, waiting for it would never end, so the screens'
            // own handler is called directly. This path leaves no entry in the presses.
            if (!HasButton(world, handler)) {
                if (handler == kContinue)
                    ui->OnPressContiniue();
                else
                    ui->OnPressSkipRevive();
            } else if (Pressable(world, handler)) {
                Press(world, *s.input, r, now, handler, by);
            } else {
                answered = false;
            }
            if (answered && scripted) s.answers.erase(s.answers.begin());
        }
    }

    // All input has to be in place by now, since this is the one point in a step where the world
    // advances.
    if (frameSeconds)
        world.Frame(*frameSeconds);
    else
        world.Frame();

    // What the frame did.
    for (SimEvent& e : s.sceneEvents) {
        // events and eventScenes grow together, and index i in one belongs to index i in the
        // other; both printers rely on that. The scene name is the one active after the frame.
        r.events.push_back(e);
        r.eventScenes.push_back(world.ActiveSceneName());
    }
    // Without this the same events would be copied again on the next step.
    s.sceneEvents.clear();
    s.cameras.Poll(world, s.origin, r.cameras);
    // Uses the time after the frame, so with 1/60 s frames a shot at 1.0 s shows the state after
    // frame 60. Shots are taken in list order, and several can fall on one frame.
    while (s.shotsTaken < s.options.shots.size() && s.options.shots[s.shotsTaken].first <= s.Now() + 1e-9) {
        const std::string& file = s.options.shots[s.shotsTaken++].second;
        auto& renderer = world.Subsystem<engine::Renderer>();
        // The renderer is opened by the first shot that is due, so a run without shots never opens
        // it here. The picture takes the screen size of that moment.
        if (!renderer.isOpen()) {
            engine::RenderOptions ro;
            ro.width = world.input().screenWidth;
            ro.height = world.input().screenHeight;
            ro.offscreen = true;
            ro.gles = s.options.gles;
            ro.shadows = s.options.shadows;
            ro.drawEveryFrame = false;
            if (!renderer.Open(ro)) {
                // The index has already moved on, so this picture is given up, while the next one
                // tries to open the renderer again.
                r.shotErrors.push_back("cannot render " + file + ": " + renderer.error());
                continue;
            }
        }
        // A first draw makes the UI's font atlases, which the picture's draw then has.
        renderer.DrawFrame();
        if (renderer.Screenshot(file))
            r.shotsWritten.push_back(file);
        else
            r.shotErrors.push_back("cannot write " + file);
    }
    return true;
}

// Builds a fresh copy and leaves the session unchanged, so it can also be called in the middle of
// a run.
GameResult GameSession::Result() const {
    const State& s = *state_;
    GameResult r = s.result;
    // Pages gather in the shared log rather than in the result, so they are joined in here.
    r.pages = s.pages->pages;
    r.seed = s.options.seed;
    r.seconds = s.Now();
    r.frames = s.world.frameCount();
    r.sceneName = s.world.ActiveSceneName();
    r.sceneIndex = s.world.ActiveSceneIndex();
    // Turns a stored value into a type name and text. get_if gives null for the wrong type, so
    // exactly the matching branch writes.
    auto describe = [](const engine::StoredValue& v, std::string& type, std::string& text) {
        if (auto* i = std::get_if<std::int32_t>(&v)) {
            type = "int";
            text = std::to_string(*i);
        } else if (auto* f = std::get_if<float>(&v)) {
            type = "float";
            std::ostringstream out;
            // Stream output keeps six significant digits, so the float nearest 0.1 is written as
            // 0.1 and not as 0.100000001.
            out << *f;
            text = out.str();
        } else if (auto* t = std::get_if<std::string>(&v)) {
            type = "string";
            text = *t;
        } else if (auto* b = std::get_if<bool>(&v)) {
            type = "bool";
            text = *b ? "true" : "false";
        }
    };
    // Analytics and both stores are read from shared engine objects, not from the State, so they
    // show what those hold at the time of this call.
    for (const engine::AnalyticsEvent& e : engine::AnalyticsOutbox::Current().Recorded())
        r.analytics.push_back({e.service, e.kind, e.status, e.name, e.parameter, e.value});
    for (const auto& [key, value] : engine::Settings().Entries()) {
        GameResult::Stored e{key, "", ""};
        describe(value, e.type, e.value);
        r.settings.push_back(e);
    }
    for (const auto& [key, value] : engine::Save().Entries()) {
        GameResult::Stored e{key, "", ""};
        describe(value, e.type, e.value);
        r.save.push_back(e);
    }
    return r;
}

namespace {

// Turns the text back into typed JSON: "7" with type int becomes the number 7, "true" with type
// bool becomes true. Starting from object() makes an empty store print as {} instead of null.
nlohmann::ordered_json StoredJson(const std::vector<GameResult::Stored>& entries) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const GameResult::Stored& e : entries) {
        if (e.type == "int") out[e.key] = std::stoll(e.value);
        else if (e.type == "float") out[e.key] = std::stod(e.value);
        else if (e.type == "bool") out[e.key] = e.value == "true";
        else out[e.key] = e.value;
    }
    return out;
}

}  // namespace

// Lists begin as explicit arrays, so an empty one prints as [] rather than null. Fields that may
// be missing are left out instead of being written empty. Shot errors are not included; a caller
// reads them from the result.
std::string ToJson(const GameResult& r) {
    nlohmann::ordered_json j;
    j["scene"] = {{"name", r.sceneName}, {"index", r.sceneIndex}};
    j["seed"] = r.seed;
    j["seconds"] = Rounded(r.seconds);
    j["frames"] = r.frames;
    nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
    for (const auto& e : r.scenes) scenes.push_back({{"t", Rounded(e.t)}, {"name", e.name}, {"index", e.index}});
    j["scenes"] = scenes;
    j["settings"] = StoredJson(r.settings);
    j["save"] = StoredJson(r.save);
    nlohmann::ordered_json pages = nlohmann::ordered_json::array();
    for (const auto& p : r.pages) pages.push_back({{"t", Rounded(p.t)}, {"machine", p.machine}, {"state", p.state}});
    j["pages"] = pages;
    nlohmann::ordered_json analytics = nlohmann::ordered_json::array();
    for (const auto& a : r.analytics) {
        nlohmann::ordered_json one = {{"service", a.service}, {"kind", a.kind}, {"name", a.name}};
        if (!a.status.empty()) one["status"] = a.status;
        if (!a.parameter.empty()) one["parameter"] = a.parameter;
        // Tests whether a value is present, so a value of 0 is still written.
        if (a.value) one["value"] = *a.value;
        analytics.push_back(one);
    }
    j["analytics"] = analytics;
    nlohmann::ordered_json presses = nlohmann::ordered_json::array();
    for (const auto& p : r.presses) {
        nlohmann::ordered_json one = {{"t", Rounded(p.t)}, {"handler", p.handler}, {"by", p.by}, {"accepted", p.accepted}};
        if (!p.accepted) one["reason"] = p.reason;
        presses.push_back(one);
    }
    j["presses"] = presses;
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < r.events.size(); ++i)
        events.push_back({{"t", Rounded(r.events[i].t)}, {"scene", r.eventScenes[i]}, {"name", r.events[i].name}});
    j["events"] = events;
    nlohmann::ordered_json cameras = nlohmann::ordered_json::array();
    for (const auto& c : r.cameras) cameras.push_back({{"t", Rounded(c.t)}, {"name", c.name}});
    j["cameras"] = cameras;
    if (!r.shotsWritten.empty()) j["shots"] = r.shotsWritten;
    // Gives one line without indentation. The library throws if a string is not valid UTF-8.
    return j.dump();
}

// Groups lines by kind, not by time, so a press at 3 s comes before a page entered at 1 s.
// Analytics, cameras and shot errors are not printed.
std::string ToText(const GameResult& r) {
    std::ostringstream out;
    out << "ended in scene " << r.sceneIndex << " (" << r.sceneName << ") after " << r.seconds << " s\n";
    for (const auto& e : r.scenes) out << "  " << e.t << " s  scene " << e.index << " " << e.name << "\n";
    for (const auto& p : r.presses)
        out << "  " << p.t << " s  press " << p.handler << (p.accepted ? "" : " refused: " + p.reason) << "\n";
    for (const auto& p : r.pages) out << "  " << p.t << " s  " << p.machine << " " << p.state << "\n";
    for (std::size_t i = 0; i < r.events.size(); ++i)
        out << "  " << r.events[i].t << " s  " << r.eventScenes[i] << ": " << r.events[i].name << "\n";
    for (const auto& s : r.settings) out << "  settings " << s.key << " = " << s.value << "\n";
    for (const auto& s : r.save) out << "  save " << s.key << " = " << s.value << "\n";
    for (const auto& f : r.shotsWritten) out << "  wrote " << f << "\n";
    return out.str();
}

}  // namespace content
