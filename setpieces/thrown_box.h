// A box thrown from the helicopter: the character's body hitting it throws
// the rider off, as an obstacle on the course does. Only boxes in flight or
// lying on the course count; a box waiting in the pool is inactive. A box
// the rider has left well behind (or that fell off the course) is put away
// until its next throw, so that no resting box costs physics time.
#pragma once

#include "engine/core/core.h"
#include "engine/physics/physics.h"

class ThrownBox : public engine::Behaviour {
public:
    float putAwayBehind = 20;  // world units behind the rider's hip

    void Frame() override;
    void Collided(const engine::Collision& collision) override;
};
