// Puts a tumbled obstacle back at its place when the player respawns. Its
// rotation stays as it came to rest.
#pragma once

#include "engine/core/core.h"

class ObstacleStateHandler : public engine::Behaviour {
public:
    engine::Vec3 localPositionOfTheObject{0, 0, 0};  // taken each time it is enabled

    void Enabled() override;
    void Disabled() override;
    void ResetObstacleState();
};
