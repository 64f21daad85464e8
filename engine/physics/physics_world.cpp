// The physics subsystem of a World: owns the scene and hooks its step into
// the Physics stage of the frame.
#include "engine/physics/physics_scene.h"

namespace engine {

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), hook_(0), scene_(std::make_unique<physics_detail::PhysicsScene>()) {
    // The hook is added in the constructor body, after every member is initialised, so scene_
    // already exists whenever the Physics stage calls Step. The lambda captures this, so the
    // object must stay at one address while the hook is registered.
    hook_ = world_.AddHook(Stage::Physics, [this](float dt) { Step(dt); });
}

// Runs before the members are destroyed: the hook goes first, so no later stage can call Step on a
// scene that is gone.
PhysicsWorld::~PhysicsWorld() { world_.RemoveHook(hook_); }

// Looked up through the current World on each call, so the result follows a change of world.
PhysicsWorld& PhysicsWorld::Current() { return World::Current().Subsystem<PhysicsWorld>(); }

Vec3 PhysicsWorld::gravity() const { return scene_->gravity(); }
void PhysicsWorld::SetGravity(const Vec3& g) { scene_->SetGravity(g); }
int PhysicsWorld::solverIterations() const { return scene_->solverIterations(); }
void PhysicsWorld::SetSolverIterations(int iterations) { scene_->SetSolverIterations(iterations); }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) { scene_->IgnoreLayerCollision(a, b, ignore); }
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return scene_->GetIgnoreLayerCollision(a, b); }

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                           RaycastHit* hit, TriggerQuery triggers) {
    return scene_->Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

void PhysicsWorld::Step(float dt) { scene_->Step(dt); }

}  // namespace engine
