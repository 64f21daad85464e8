// The emergency restart: reloads the level as it is (no coins, the level
// keys unchanged). Bound to the emergency restart button; R does the same
// on a keyboard, for developers.
#pragma once

#include "engine/core/core.h"

class LevelRestart : public engine::Behaviour {
public:
    void Frame() override;
    void OnPressRestartLevel();
};
