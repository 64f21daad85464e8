/*
 * Handlers subscribed on the first frame all funnel into Note, which appends to a list the caller
 * owns, while camera changes come from a separate poll that compares the live camera with the last
 * one noted.
 */
#include "content/event_recorder.h"

#include "core/events_controller.h"
#include "core/player_controller.h"
#include "engine/camera/camera.h"
#include "track/speed_increaser.h"

namespace content {

void EventRecorder::FirstFrame() {
    // Without a hub on the first frame its seven events go unrecorded, as this is not tried again;
    // the speed events below do not depend on it.
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnStartGame.Add(this, &EventRecorder::StartGame);
        hub->OnPlayerTouchObstacles.Add(this, &EventRecorder::TouchObstacles);
        hub->OnPlayerRespawn.Add(this, &EventRecorder::Respawn);
        hub->OnWinGame.Add(this, &EventRecorder::Win);
        hub->OnDancePerforming.Add(this, &EventRecorder::Dance);
        hub->OnLooseGame.Add(this, &EventRecorder::Lose);
        hub->OnOPlayerReachGameEnding.Add(this, &EventRecorder::ReachEnding);
    }
    SpeedIncreaser::OnSpeedIncrease.Add(this, &EventRecorder::SpeedIncrease);
    SpeedIncreaser::OnSpeedReset.Add(this, &EventRecorder::SpeedReset);
}

// The speed events are static and outlast this object, so its handlers must be taken off here.
void EventRecorder::Destroyed() {
    SpeedIncreaser::OnSpeedIncrease.Remove(this, &EventRecorder::SpeedIncrease);
    SpeedIncreaser::OnSpeedReset.Remove(this, &EventRecorder::SpeedReset);
}

// Needs events set before anything is raised; with no player the position is noted as zero. Game
// time 12.5 with origin 10 is stored as 2.5.
void EventRecorder::Note(const char* name) {
    PlayerController* player = PlayerController::Instacne.get();
    engine::Vec3 where = player ? player->transform().position() : engine::Vec3(0);
    events->push_back({engine::Time::GameTime() - origin, name, where});
}

void LiveCameraLog::Poll(engine::World& world, double origin, std::vector<SimEvent>& out) {
    auto* brain = world.FindSubsystem<engine::CameraBrain>();
    engine::VirtualCamera* live = brain ? brain->LiveCamera() : nullptr;
    if (any_ && live == last_.get()) return;
    // Frames before the first live camera add nothing, so a "none" entry can appear only after a
    // camera has been noted.
    if (!live && !any_) return;
    any_ = true;
    last_ = engine::Ref<engine::Tracked>(live);
    out.push_back({world.gameTime() - origin, live ? live->name() : std::string("none"), {0, 0, 0}});
}

}  // namespace content
