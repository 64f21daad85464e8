// The physics layers of a level and which of them touch.
#pragma once

#include <cstdint>

namespace engine {
class PhysicsWorld;
}

namespace content::layers {

inline constexpr int kDefault = 0;    // trigger volumes: save points, zones, finish, cubes
inline constexpr int kGround = 8;     // the course and the landing field
inline constexpr int kRider = 9;      // the rider's root capsule
inline constexpr int kBones = 10;     // the character's bone bodies
inline constexpr int kVehicles = 11;  // skateboard and bicycle bodies
inline constexpr int kObstacles = 12;
inline constexpr int kGlass = 13;     // finish panes and their splinters (never 0: a broken pane
                                      // stops this layer colliding with itself)

constexpr std::uint32_t Mask(int layer) { return 1u << static_cast<unsigned>(layer); }

// The root capsule slides on the ground and passes through obstacles, so
// that the body's bones are what touch them; bones, root and vehicles never
// push each other.
void SetUpCollisionTable(engine::PhysicsWorld& physics);

}  // namespace content::layers
