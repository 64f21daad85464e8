// Turns its object about the world's vertical at 50 degrees per second.
#pragma once

#include "engine/core/core.h"

class GlobalSmoothRotation : public engine::Behaviour {
public:
    void Frame() override;
};
