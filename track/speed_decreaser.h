// A slow patch: brakes the rider with drag for one second. Works once per level.
#pragma once

#include "engine/core/core.h"
#include "engine/physics/physics.h"

class SpeedDecreaser : public engine::Behaviour {
public:
    bool isAlreadyTriggered = false;

    void Created() override;
    void TriggerEntered(engine::Collider& other) override;

private:
    engine::Sequence Brake(engine::Ref<engine::RigidBody> body);
};
