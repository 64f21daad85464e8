// The parent of a level's course coins: when it is created it switches
// itself, and with it every coin under it, on exactly when the remote
// setting is_coin_collection_enabled is true.
#pragma once

#include "engine/core/core.h"

class ScatteredCoinsController : public engine::Behaviour {
public:
    void Created() override;
};
