// Collider components: they register with the physics scene when
// made and tell it when they go; the scene does the rest at each step.
#include "engine/physics/physics_scene.h"

namespace engine {

Collider::Collider(Kind kind)
    : kind_(kind), scene_(&PhysicsWorld::Current().scene()), state_(&scene_->AddCollider(*this)) {}

Collider::~Collider() {
    if (scene_) scene_->ColliderGone(*state_);
}

RigidBody* Collider::attachedRigidBody() const {
    return scene_ && state_->body ? state_->body->owner : nullptr;
}

}  // namespace engine
