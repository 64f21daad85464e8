// A trigger volume that ends the ride at once: the revive offer opens (or
// the level is lost) without waiting for the ragdoll to come to rest.
#pragma once

#include "engine/core/core.h"
#include "engine/physics/physics.h"

class DeadZone : public engine::Behaviour {
public:
    void TriggerEntered(engine::Collider& other) override;
};
