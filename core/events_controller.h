// The level's event hub: the seven game events through which the rider, the
// level screens, the camera, the sound players and the track objects learn
// what happened. Every level scene holds one, placed first, so it exists
// before any other object of the level is enabled.
#pragma once

#include "engine/core/core.h"

// The callback types of the game events: no arguments, no result.
using OnStartGameDelegate = engine::Event;
using OnPlayerFallsFromVehicleDelegate = engine::Event;
using OnPlayerRespawnDelegate = engine::Event;
using OnWinDelegate = engine::Event;
using OnLooseDelegate = engine::Event;
using OnPlayerReachGameEndingDelegate = engine::Event;

class EventsController : public engine::Behaviour {
public:
    // The level's hub; set when the hub is created.
    static inline engine::Ref<EventsController> Instance;

    OnStartGameDelegate OnStartGame;                           // the ride has started
    OnPlayerFallsFromVehicleDelegate OnPlayerTouchObstacles;  // thrown off on the course
    OnPlayerRespawnDelegate OnPlayerRespawn;                   // a respawn has begun
    OnWinDelegate OnWinGame;                                   // the level is won
    OnWinDelegate OnDancePerforming;                           // the winning dance has started
    OnLooseDelegate OnLooseGame;                               // the level is lost
    OnPlayerReachGameEndingDelegate OnOPlayerReachGameEnding;  // thrown off by the finish obstacle

    void Created() override;
};
