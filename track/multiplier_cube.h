// A trigger block of the finish area: the ragdoll entering it starts the
// winning dance 0.1 s later, once per cube.
#pragma once

#include "engine/core/core.h"
#include "engine/physics/physics.h"

class MultiplierCube : public engine::Behaviour {
public:
    bool isTriggered = false;

    void TriggerEntered(engine::Collider& other) override;
    void Dance();
};
