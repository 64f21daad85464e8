#include "content/sim_runner.h"

#include <cctype>
#include <charconv>

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

#include "content/level_scene.h"
#include "content/one_level.h"
#include "content/remote_overrides.h"
#include "core/events_controller.h"
#include "core/game_manager.h"
#include "core/player_controller.h"
#include "economy/progress_keys.h"
#include "engine/physics/physics.h"
#include "engine/services/services.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "screens/ui_controller.h"
#include "services/remote_configs_manager.h"
#include "setpieces/thrown_box.h"
#include "track/obstacle_controller_on_way.h"
#include "track/speed_increaser.h"

namespace content {

namespace {

int Count(const std::vector<SimEvent>& events, const char* name) {
    int n = 0;
    for (const SimEvent& e : events) n += e.name == name ? 1 : 0;
    return n;
}

}  // namespace

std::vector<engine::Ref<engine::SceneObject>> FindObstacles(engine::World& world) {
    std::vector<engine::Ref<engine::SceneObject>> out;
    for (const auto& o : world.ActiveScene().objects())
        if (o->GetComponent<ObstacleControllerOnWay>() || o->GetComponent<ThrownBox>()) out.emplace_back(*o);
    return out;
}

SkillProfile SkillProfileOf(float skill) {
    float s = engine::Clamp01(skill);
    // A newcomer reacts in about half a second, wobbles by most of a metre and
    // looks 10 m ahead; the best player reacts at once and reads 28 m of course.
    return {0.5f * (1 - s), 1.1f * (1 - s), 10 + 18 * s, 0.5f + 0.7f * s};
}

float AutopilotTarget(const std::vector<engine::Ref<engine::SceneObject>>& obstacles, float riderX, float riderZ,
                      float minX, float maxX, float lookAhead) {
    // Obstacles ahead, nearest first matter most: pick the lane position with
    // the most room, preferring to stay where the rider is.
    struct Blocker {
        float x0, x1, distance;
    };
    std::vector<Blocker> ahead;
    {
        for (const auto& ref : obstacles) {
            engine::SceneObject* o = ref.get();
            if (!o || !o->activeInHierarchy()) continue;
            auto* box = o->GetComponent<engine::BoxCollider>();
            float dz = o->transform().position().z - riderZ;
            if (!box || dz < -1.0f || dz > lookAhead) continue;
            float half = 0.5f * box->size.x * o->transform().lossyScale().x + 1.1f;  // body half width and margin
            float cx = o->transform().position().x;
            ahead.push_back({cx - half, cx + half, std::max(0.0f, dz)});
        }
    }
    // Nothing ahead: stay, drifting a little toward the lane's middle.
    const float middle = 0.5f * (minX + maxX);
    if (ahead.empty()) return middle + (engine::Clamp(riderX, minX, maxX) - middle) * 0.98f;
    float best = riderX, bestScore = -1e9f;
    for (int i = 0; i <= 40; ++i) {
        float x = minX + (maxX - minX) * static_cast<float>(i) / 40.0f;
        float score = -0.05f * std::fabs(x - riderX);
        float tightest = 1.0f;
        for (const Blocker& b : ahead) {
            float clearance = x < b.x0 ? b.x0 - x : x > b.x1 ? x - b.x1 : -std::min(x - b.x0, b.x1 - x);
            float weight = 1.0f / (1.0f + b.distance * 0.1f);
            if (clearance < 0) score -= 100 * weight * (1 - clearance);
            else score += std::min(clearance, 2.0f) * weight;
            // No cutting across the front of an obstacle that is close.
            bool crosses = std::min(riderX, x) < b.x1 && std::max(riderX, x) > b.x0;
            if (crosses && b.distance < 10 && !(riderX > b.x0 && riderX < b.x1)) score -= 200;
            if (b.distance < 12) tightest = std::min(tightest, clearance);
        }
        // Through a narrow opening, the middle of it.
        score += 0.5f * std::max(0.0f, tightest);
        if (score > bestScore) {
            bestScore = score;
            best = x;
        }
    }
    return best;
}

struct SimSession::State {
    engine::World& world;
    const LevelData& level;
    SimOptions options;
    engine::DirectInput* input = nullptr;
    std::vector<SimEvent> events;
    double origin = 0;
    std::vector<ScriptAction> actions;
    std::size_t next = 0;
    std::vector<ScriptAction> answers;  // continue / skip waiting for an offer
    bool skipped = false;
    bool ended = false;
    float share = 0.5f;
    std::vector<engine::Ref<engine::SceneObject>> obstacles;  // for the autopilot
    std::vector<SimEvent> cameras;
    LiveCameraLog liveCamera;
    std::vector<float> seen;  // the autopilot's targets, newest last, for its reaction delay
    float wander = 0;         // its hand's drift off the line, world units
    float trim = 0;           // its correction for where the rider actually goes, world units
    engine::RandomGenerator hand{0};  // its own draws: the game's stay as they are
    ReplayRecorder recorder;  // the input applied, for --record
};

SimSession::SimSession(engine::World& world, const LevelData& level, SimOptions options)
    : state_(std::make_unique<State>(State{world, level, std::move(options)})) {}

SimSession::~SimSession() = default;

bool SimSession::Start() {
    State& s = *state_;
    engine::World& world = s.world;

    // The remote settings record, with this run's overrides activated.
    if (!MakeRemoteRecord(world, s.options.remote, error_)) return false;
    s.recorder = ReplayRecorder(s.options.record);

    auto input = std::make_unique<engine::DirectInput>();
    s.input = input.get();
    world.SetInputSource(std::move(input));

    // The pages show the level's own number (a fresh directory has none).
    if (!engine::Settings().HasKey(progress_keys::LevelDisplayer))
        engine::Settings().SetInt(progress_keys::LevelDisplayer, OneLevelNumber(s.level.file));

    s.origin = world.gameTime();
    world.SetBuildTable({{"Level", [&s](engine::World& w) {
                              BuildLevelScene(w, s.level);
                              auto& recorder = w.CreateObject("EventRecorder").AddComponent<EventRecorder>();
                              recorder.events = &s.events;
                              recorder.origin = s.origin;
                          }}});
    world.StartScene(0);

    if (s.options.script) s.actions = s.options.script->actions;
    s.obstacles = FindObstacles(world);
    if (s.options.autopilot) s.actions.insert(s.actions.begin(), ScriptAction{0.5, ScriptAction::Kind::Start});
    s.hand.Seed(s.options.seed * 0x9E3779B97F4A7C15ull + 0x5EED);
    return true;
}

double SimSession::seconds() const { return state_->world.gameTime() - state_->origin; }

bool SimSession::Step() {
    State& s = *state_;
    if (s.ended) return false;
    engine::World& world = s.world;
    double now = seconds();
    if (now >= s.options.maxSeconds) {
        s.ended = true;
        return false;
    }
    while (s.next < s.actions.size() && s.actions[s.next].time <= now + 1e-9) {
        const ScriptAction& a = s.actions[s.next++];
        switch (a.kind) {
            case ScriptAction::Kind::Start:
                // As the start page's button does; a level without screens starts through its hub.
                if (UIController* screens = UIController::Instance.get())
                    screens->OnPressStartGame();
                else if (EventsController* hub = EventsController::Instance.get())
                    hub->OnStartGame.Raise();
                s.recorder.Start(now);
                break;
            case ScriptAction::Kind::Pointer: s.share = a.share; break;
            case ScriptAction::Kind::Key:
                s.input->Press(a.key);
                s.recorder.Key(now, a.key);
                break;
            case ScriptAction::Kind::Continue:
            case ScriptAction::Kind::Skip: s.answers.push_back(a); break;
            case ScriptAction::Kind::Press: {
                // Only what a player could press; the whole-game runs report refusals.
                auto check = world.Subsystem<engine::UiSystem>().CheckPress(a.handler);
                if (check.verdict == engine::UiSystem::PressVerdict::Pressable) s.input->Tap(check.point);
                s.recorder.Press(now, a.handler);
                break;
            }
            case ScriptAction::Kind::Tap:
                s.input->Tap({a.share * static_cast<float>(world.input().screenWidth),
                              a.y * static_cast<float>(world.input().screenHeight)});
                s.recorder.Tap(now, a.share, a.y);
                break;
        }
    }
    PlayerController* player = PlayerController::Instacne.get();
    UIController* ui = UIController::Instance.get();
    if (s.options.autopilot && s.options.steering && player) {
        const SkillProfile rider = SkillProfileOf(s.options.skill);
        engine::Vec3 p = player->transform().position();
        float x = AutopilotTarget(s.obstacles, p.x, p.z, player->minXPos, player->maxXPos, rider.lookAhead);
        // It steers by what it saw a reaction time ago, and its hand wanders.
        s.seen.push_back(x);
        const auto delayFrames = static_cast<std::size_t>(std::lround(rider.reactionDelay * 60));
        while (s.seen.size() > delayFrames + 1) s.seen.erase(s.seen.begin());
        if (rider.noise > 0) {
            s.wander = 0.98f * s.wander + (s.hand.Value() - 0.5f) * 0.55f * rider.noise;
            x = s.seen.front() + s.wander;
        } else {
            x = s.seen.front();
        }
        // It watches where the rider goes (the slope and the bank pull it aside)
        // and corrects for it, as a player does.
        // Only a steady miss counts: while the rider is still on its way the
        // correction fades.
        x = engine::Clamp(x, player->minXPos, player->maxXPos);
        float miss = x - p.x;
        s.trim = std::fabs(miss) < 0.6f ? engine::Clamp(s.trim + 0.03f * miss, -1.0f, 1.0f) : s.trim * 0.9f;
        x += s.trim;
        float want = engine::Clamp01((x - player->minXPos) / (player->maxXPos - player->minXPos));
        // A finger drags across the screen; it does not jump.
        s.share = engine::MoveTowards(s.share, want, rider.fingerSpeed / 60.0f);
    }
    s.recorder.Pointer(now, s.share);
    s.input->pointer = {s.share * static_cast<float>(world.input().screenWidth),
                        0.5f * static_cast<float>(world.input().screenHeight)};
    bool offerOpen = ui && ui->IsReviveOfferOpen();
    if (offerOpen) {
        if (!s.answers.empty()) {
            ScriptAction a = s.answers.front();
            s.answers.erase(s.answers.begin());
            if (a.kind == ScriptAction::Kind::Continue) {
                ui->OnPressContiniue();
                s.recorder.Continue(now);
            } else {
                ui->OnPressSkipRevive();
                s.recorder.Skip(now);
                s.skipped = true;
            }
        } else if (s.options.autopilot) {
            ui->OnPressContiniue();
            s.recorder.Continue(now);
        }
    }
    // The level ends with the win or lose event, or when the revive offer is
    // skipped or its countdown runs out.
    if ((GameManager::Instance && GameManager::Instance->isGameEnd) || s.skipped || (ui && ui->isGameOver)) {
        s.ended = true;
        return false;
    }
    world.Frame();
    s.liveCamera.Poll(world, s.origin, s.cameras);
    return true;
}

SimResult SimSession::Result() const {
    const State& s = *state_;
    SimResult result;
    result.level = s.level.name.empty() ? s.level.file : s.level.name;
    result.seed = s.options.seed;
    result.seconds = seconds();
    result.frames = s.world.frameCount();
    result.events = s.events;
    result.cameras = s.cameras;
    result.falls = Count(s.events, "OnPlayerTouchObstacles");
    result.respawns = Count(s.events, "OnPlayerRespawn");
    result.scoreMultiplier = engine::Settings().GetFloat(progress_keys::ScoreMultiplier, 0);
    if (s.options.record) result.replay = s.recorder.Text(s.options.seed, s.level.file);
    UIController* ui = UIController::Instance.get();
    if (Count(s.events, "OnWinGame") > 0)
        result.outcome = "win";
    else if (Count(s.events, "OnLooseGame") > 0 || s.skipped || (ui && ui->isGameOver))
        result.outcome = "lose";
    else if (ui && ui->isRevivePageAlreadyBeingDisplayed && !ui->isGameOver)
        result.outcome = "revive_offered";
    else
        result.outcome = "timeout";
    return result;
}

SimRun RunSim(engine::World& world, const LevelData& level, const SimOptions& options) {
    SimSession session(world, level, options);
    if (!session.Start()) return {std::nullopt, session.error()};
    while (session.Step()) {
    }
    return {session.Result(), {}};
}

std::string ToJson(const SimResult& r) {
    nlohmann::ordered_json j;
    j["level"] = r.level;
    j["seed"] = r.seed;
    j["outcome"] = r.outcome;
    j["seconds"] = std::round(r.seconds * 1000) / 1000;
    j["falls"] = r.falls;
    j["respawns"] = r.respawns;
    j["score_multiplier"] = r.scoreMultiplier;
    j["frames"] = r.frames;
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const SimEvent& e : r.events) events.push_back({{"t", std::round(e.t * 1000) / 1000}, {"name", e.name}});
    j["events"] = events;
    // Where the rider was thrown off, for the level designer.
    nlohmann::ordered_json crashes = nlohmann::ordered_json::array();
    for (const SimEvent& e : r.events) {
        if (e.name != "OnPlayerTouchObstacles") continue;
        crashes.push_back({{"t", std::round(e.t * 1000) / 1000},
                           {"x", std::round(e.where.x * 100) / 100},
                           {"z", std::round(e.where.z * 100) / 100}});
    }
    j["crashes"] = crashes;
    // Which camera was live when, for the designer.
    nlohmann::ordered_json cameras = nlohmann::ordered_json::array();
    for (const SimEvent& c : r.cameras) cameras.push_back({{"t", std::round(c.t * 1000) / 1000}, {"name", c.name}});
    j["cameras"] = cameras;
    return j.dump();
}

std::string ToText(const SimResult& r) {
    std::ostringstream out;
    out << r.level << ": " << r.outcome << " after " << r.seconds << " s, " << r.falls << " falls, "
        << r.respawns << " respawns, multiplier " << r.scoreMultiplier << "\n";
    for (const SimEvent& e : r.events) {
        out << "  " << e.t << " s  " << e.name;
        if (e.name == "OnPlayerTouchObstacles") out << " at x " << e.where.x << ", z " << e.where.z;
        out << "\n";
    }
    return out.str();
}

}  // namespace content
