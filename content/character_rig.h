// The rider as the level designer builds it: a root object (tag "Player")
// with a capsule and a rigid body carrying the rider's behaviours and the
// animator; eleven bone bodies (tag "Ragdoll") joined with human-like limits,
// sized for the character in use; the four characters' looks on those bones
// under "Characters" (its CharactersManager shows the chosen one); the
// skateboard, the bicycle and two roller skates as children; and the
// free-standing hip follower.
//
// A figure is a character standing on its own, without physics (the shop's).
#pragma once

#include <memory>
#include <vector>

#include "content/level_data.h"
#include "engine/anim/anim.h"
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
    std::vector<engine::SceneObject*> models;  // the characters' looks, in the shop's order
};

struct Figure {
    engine::SceneObject* root = nullptr;  // feet at its origin, facing +z
    engine::SceneObject* model = nullptr;
    engine::anim::Animator* animator = nullptr;  // states "Idle" and "Dance"
    float height = 0;  // world units, feet to the top of the head
};

// Names of the bones, in the ragdoll's order.
extern const char* const kBoneNames[11];

// Builds the rider standing at `position` (its feet) facing +z.
// characterInUse: the index saved as "CharacterInUse" (the first character
// for one out of range).
RiderRig BuildRider(engine::World& world, const LevelData& level, engine::Vec3 position,
                    const std::shared_ptr<engine::PhysicsMaterial>& friction, int characterInUse = 0);

// Builds character `character` standing at parent's origin (the world's without one).
Figure BuildFigure(engine::World& world, engine::Transform* parent, int character);

}  // namespace content
