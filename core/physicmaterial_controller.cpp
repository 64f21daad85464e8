/*
 * Ties the shared material's friction to the hub's events. FirstFrame subscribes one handler per
 * phase, each handler passes its designer value to Write, and Destroyed takes the same four
 * subscriptions back.
 */
#include "core/physicmaterial_controller.h"

#include "core/events_controller.h"

void PhysicmaterialController::FirstFrame() {
    EventsController* hub = EventsController::Instance.get();
    // Without a hub at the first frame nothing is subscribed, and there is no later attempt.
    if (!hub) return;
    hub->OnStartGame.Add(this, &PhysicmaterialController::OnStartGame);
    hub->OnPlayerTouchObstacles.Add(this, &PhysicmaterialController::OnPlayerGetOutOfTheVehicleOnWay);
    hub->OnOPlayerReachGameEnding.Add(this, &PhysicmaterialController::OnPlayerGetOutOfTheVehicleOnEnding);
    hub->OnPlayerRespawn.Add(this, &PhysicmaterialController::OnPlayerRespawn);
}

// Each Remove must mirror an Add above, or the hub would keep a handler of a destroyed object.
void PhysicmaterialController::Destroyed() {
    EventsController* hub = EventsController::Instance.get();
    if (!hub) return;
    hub->OnStartGame.Remove(this, &PhysicmaterialController::OnStartGame);
    hub->OnPlayerTouchObstacles.Remove(this, &PhysicmaterialController::OnPlayerGetOutOfTheVehicleOnWay);
    hub->OnOPlayerReachGameEnding.Remove(this, &PhysicmaterialController::OnPlayerGetOutOfTheVehicleOnEnding);
    hub->OnPlayerRespawn.Remove(this, &PhysicmaterialController::OnPlayerRespawn);
}

void PhysicmaterialController::OnStartGame() { Write(FrictionOnVehcile); }
void PhysicmaterialController::OnPlayerGetOutOfTheVehicleOnWay() { Write(FrictionOnRagdoll); }
void PhysicmaterialController::OnPlayerGetOutOfTheVehicleOnEnding() { Write(FrictionOnGameEnding); }
// A respawn puts the rider back on the vehicle, hence the riding value.
void PhysicmaterialController::OnPlayerRespawn() { Write(FrictionOnVehcile); }

void PhysicmaterialController::Write(float friction) {
    if (!physicMaterial) return;
    physicMaterial->staticFriction = friction;
    physicMaterial->dynamicFriction = friction;
}
