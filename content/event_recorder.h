// Writes down what a tool reports of a run: the hub's seven game events and
// the speed zones' two static events as they are raised, with the rider's
// position; and, polled after each frame, every change of the live camera.
#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"

namespace content {

struct SimEvent {
    double t;  // seconds of game time since the run's origin
    std::string name;
    engine::Vec3 where{0, 0, 0};  // the rider's position when it was raised
};

class EventRecorder : public engine::Behaviour {
public:
    std::vector<SimEvent>* events = nullptr;
    double origin = 0;  // game time the recorded times count from

    void FirstFrame() override;
    void Destroyed() override;

private:
    void StartGame() { Note("OnStartGame"); }
    void TouchObstacles() { Note("OnPlayerTouchObstacles"); }
    void Respawn() { Note("OnPlayerRespawn"); }
    void Win() { Note("OnWinGame"); }
    void Dance() { Note("OnDancePerforming"); }
    void Lose() { Note("OnLooseGame"); }
    void ReachEnding() { Note("OnOPlayerReachGameEnding"); }
    void SpeedIncrease() { Note("OnSpeedIncrease"); }
    void SpeedReset() { Note("OnSpeedReset"); }
    void Note(const char* name);
};

// Notes each change of the world's live camera (by the camera's object name).
class LiveCameraLog {
public:
    // Call after each frame; time counts from origin.
    void Poll(engine::World& world, double origin, std::vector<SimEvent>& out);

private:
    engine::Ref<engine::Tracked> last_;
    bool any_ = false;
};

}  // namespace content
