// A platform that floats back and forth along one world axis and carries
// the rider while it stands on it.
#pragma once

#include "engine/core/core.h"
#include "engine/physics/physics.h"

enum class MoveDirection { horizontal = 0, vertical = 1 };

class FloatingPlatform : public engine::Behaviour {
public:
    MoveDirection moveDirection = MoveDirection::horizontal;
    engine::Ref<engine::RigidBody> rb;  // designer: its kinematic body
    float xBounds = 0;                  // designer: world x at the far end of a horizontal motion
    float yBounds = 0;                  // designer: world y at the far end of a vertical motion
    bool isChildMakingAllowed = true;
    engine::Ref<engine::Transform> charactersRealParent;  // the rider's parent before it stepped on

    void FirstFrame() override;
    void TriggerEntered(engine::Collider& other) override;
    void TriggerLeft(engine::Collider& other) override;
};
