// On each bone with a collider: a body part hitting the ground throws the
// rider off (if still riding) and adds a shake and the impact sounds.
#pragma once

#include "engine/core/core.h"
#include "engine/physics/physics.h"

class RagdollBodyPartController : public engine::Behaviour {
public:
    void Collided(const engine::Collision& collision) override;
};
