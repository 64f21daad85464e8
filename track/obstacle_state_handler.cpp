/*
 * Listens for the respawn event only while enabled, and takes the place to return to anew on each
 * enabling.
 */
#include "track/obstacle_state_handler.h"

#include "core/events_controller.h"
#include "engine/physics/physics.h"

void ObstacleStateHandler::Enabled() {
    if (EventsController* hub = EventsController::Instance.get())
        hub->OnPlayerRespawn.Add(this, &ObstacleStateHandler::ResetObstacleState);
    localPositionOfTheObject = transform().localPosition();
}

void ObstacleStateHandler::Disabled() {
    if (EventsController* hub = EventsController::Instance.get())
        hub->OnPlayerRespawn.Remove(this, &ObstacleStateHandler::ResetObstacleState);
}

void ObstacleStateHandler::ResetObstacleState() {
    // Keeps physics from driving the body, which could otherwise roll away again from the restored
    // place.
    if (auto* body = GetComponent<engine::RigidBody>()) body->SetKinematic(true);
    transform().SetLocalPosition(localPositionOfTheObject);
}
