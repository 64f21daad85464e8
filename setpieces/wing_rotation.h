// Turns its object steadily about an axis of its own (a rotor, a propeller,
// windmill sails).
#pragma once

#include "engine/core/core.h"

class WingRotation : public engine::Behaviour {
public:
    float rotationSpeed = 100;               // degrees per second
    engine::Vec3 rotationAxis{0, 0, 0};      // designer: local axis (times the speed)

    void Frame() override;
};
