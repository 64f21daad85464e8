// The rider as the level designer builds it: a root object (tag "Player")
// with a capsule and a rigid body carrying the rider's behaviours and the
// animator; eleven bone bodies (tag "Ragdoll") joined with human-like limits;
// the skateboard, the bicycle and two roller skates as children; and the
// free-standing hip follower.
#pragma once

#include <memory>
#include <vector>

#include "content/level_data.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"

class PlayerController;

namespace content {

struct RiderRig {
    engine::SceneObject* root = nullptr;
    PlayerController* player = nullptr;
    engine::RigidBody* hip = nullptr;
    std::vector<engine::RigidBody*> bones;  // in the ragdoll's fixed order, hips first
    engine::SceneObject* skateBoard = nullptr;
    engine::SceneObject* bicycle = nullptr;
    engine::SceneObject* hipFollower = nullptr;
};

// Names of the bones, in the ragdoll's order.
extern const char* const kBoneNames[11];

// Builds the rider standing at `position` (its feet) facing +z.
RiderRig BuildRider(engine::World& world, const LevelData& level, engine::Vec3 position,
                    const std::shared_ptr<engine::PhysicsMaterial>& friction);

}  // namespace content
