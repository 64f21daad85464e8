// A course obstacle: the character's body hitting it throws the rider off
// (if still riding), cuts to the crash camera, and may set the obstacle
// tumbling.
#pragma once

#include "engine/core/core.h"
#include "engine/physics/physics.h"

class ObstacleControllerOnWay : public engine::Behaviour {
public:
    engine::Ref<engine::RigidBody> rb;  // its own body, if it has one
    bool isPhysicsEnabled = true;       // starts to move physically when hit

    void FirstFrame() override;
    void Collided(const engine::Collision& collision) override;
};
