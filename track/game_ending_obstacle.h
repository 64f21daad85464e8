// The finish obstacle: crashing into it is how a level is finished, and the
// only crash that can win it. Only the first entry into any finish obstacle
// of the level counts.
#pragma once

#include "engine/core/core.h"
#include "engine/physics/physics.h"

class GameEndingObstacle : public engine::Behaviour {
public:
    static inline bool isAlreadyTriggered = false;  // shared by every finish obstacle
    engine::Ref<engine::RigidBody> rb;

    void Created() override;
    void FirstFrame() override;
    void TriggerEntered(engine::Collider& other) override;
};
