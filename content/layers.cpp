#include "content/layers.h"

#include "engine/physics/physics.h"

namespace content::layers {

void SetUpCollisionTable(engine::PhysicsWorld& physics) {
    // Start from a clean table: a level scene may follow one that broke a pane.
    for (int a = 0; a < engine::kLayerCount; ++a)
        for (int b = a; b < engine::kLayerCount; ++b) physics.IgnoreLayerCollision(a, b, false);
    const std::pair<int, int> apart[] = {
        {kRider, kBones},     {kRider, kVehicles}, {kBones, kVehicles}, {kRider, kObstacles},
        {kRider, kGlass},     {kVehicles, kGlass}, {kBones, kBones},    {kGround, kGlass},
        {kObstacles, kGlass}, {kGround, kGround},  // a floating platform never touches the course
    };
    for (auto [a, b] : apart) physics.IgnoreLayerCollision(a, b, true);
}

}  // namespace content::layers
