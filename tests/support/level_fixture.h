// A small level built from data, in a fresh world with its own save
// directory, driven frame by frame at 1/60 s.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "content/level_scene.h"
#include "core/events_controller.h"
#include "core/game_manager.h"
#include "core/player_controller.h"
#include "core/ragdoll_controller.h"
#include "core/save_points_controller.h"
#include "engine/physics/physics.h"
#include "screens/ui_controller.h"
#include "services/remote_configs_manager.h"
#include "support/probe.h"
#include "support/temp_dir.h"

namespace test {

// A straight 12° slope, 120 m long, 12 m wide, and nothing on it.
inline content::LevelData PlainSlope(float length = 120, float slope = 12) {
    content::LevelData level;
    level.name = "test slope";
    level.segments.push_back({length, slope, 0, 12, false});
    level.rider.throwMin = 60;
    level.rider.throwMax = 90;
    return level;
}

// Records the hub's events in the order they are raised.
class EventLog : public engine::Behaviour {
public:
    Journal* journal = nullptr;
    void FirstFrame() override {
        EventsController* hub = EventsController::Instance.get();
        hub->OnStartGame.Add(this, &EventLog::Start);
        hub->OnPlayerTouchObstacles.Add(this, &EventLog::Fall);
        hub->OnPlayerRespawn.Add(this, &EventLog::Respawn);
        hub->OnWinGame.Add(this, &EventLog::Win);
        hub->OnDancePerforming.Add(this, &EventLog::Dance);
        hub->OnLooseGame.Add(this, &EventLog::Lose);
        hub->OnOPlayerReachGameEnding.Add(this, &EventLog::Ending);
    }
    void Start() { journal->push_back("start"); }
    void Fall() { journal->push_back("fall"); }
    void Respawn() { journal->push_back("respawn"); }
    void Win() { journal->push_back("win"); }
    void Dance() { journal->push_back("dance"); }
    void Lose() { journal->push_back("lose"); }
    void Ending() { journal->push_back("ending"); }
};

class LevelFixture {
public:
    // configure runs on the remote settings record before the level is built.
    explicit LevelFixture(const content::LevelData& data, std::uint64_t seed = 7,
                          const std::function<void(RemoteConfigsManager&)>& configure = nullptr)
        : level(data) {
        engine::WorldOptions o = TestOptions(seed);
        o.dataDir = dir.path();
        world = std::make_unique<engine::World>(o);
        // The pointer rests at the centre of the screen, as in the simulator.
        auto source = std::make_unique<engine::DirectInput>();
        input = source.get();
        world->SetInputSource(std::move(source));
        engine::SceneObject& remote = world->CreateObject("RemoteConfigInitializer");
        remote.KeepAcrossLoads();
        auto& record = remote.AddComponent<RemoteConfigsManager>();
        if (configure) configure(record);
        world->SetBuildTable({{"Level", [this](engine::World& w) {
                                   content::BuildLevelScene(w, level);
                                   w.CreateObject("EventLog").AddComponent<EventLog>().journal = &events;
                               }}});
        world->StartScene(0);
        world->Frame();
    }

    PlayerController& player() { return *PlayerController::Instacne; }
    EventsController& hub() { return *EventsController::Instance; }
    engine::Vec3 riderPosition() { return player().transform().position(); }
    float riderSpeed() { return engine::Magnitude(player().rb->velocity()); }

    void Start() { hub().OnStartGame.Raise(); }
    void Run(float seconds) { world->RunFor(seconds); }
    // Runs until done() or the time runs out; true when done() came true.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (done()) return true;
            world->Frame();
        }
        return done();
    }
    bool Saw(const std::string& e) const { return std::count(events.begin(), events.end(), e) > 0; }
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
    void PointAt(float share) { input->pointer.x = share * static_cast<float>(world->input().screenWidth); }
    // The key goes down at the start of the next frame.
    void Press(engine::Key key) { input->Press(key); }

    Journal events;  // outlives the world
    content::LevelData level;
    TempDir dir;
    std::unique_ptr<engine::World> world;
    engine::DirectInput* input = nullptr;  // owned by the world
};

}  // namespace test
