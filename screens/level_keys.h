// Keys and clicks that drive a level until its screens exist: a click or
// Space starts the ride, C continues at a revive offer, S skips it, and R
// reloads the level.
#pragma once

#include "engine/core/core.h"

class LevelKeys : public engine::Behaviour {
public:
    bool started = false;
    void Frame() override;
};
