// The joint component: registers with the physics scene; the constraint is
// built at a step once both bodies are simulated (joint_sync.cpp).
#include "engine/physics/physics_scene.h"

namespace engine {

CharacterJoint::CharacterJoint()
    : scene_(&PhysicsWorld::Current().scene()), state_(&scene_->AddJoint(*this)) {}

CharacterJoint::~CharacterJoint() {
    if (scene_) scene_->JointGone(*state_);
}

}  // namespace engine
