// Save points: trigger volumes along the course. The last one the rider has
// ridden through is where a revive puts the rider back on the vehicle.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

class SavePoint : public engine::Behaviour {
public:
    std::int32_t ID = 0;                           // designer: index in SavePointColliders
    engine::Ref<engine::Transform> SpawnPosition;  // designer: where a respawn places the rider

    void TriggerEntered(engine::Collider& other) override;
};

class SavePointsController : public engine::Behaviour {
public:
    static inline engine::Ref<SavePointsController> Instance;

    std::vector<engine::Ref<SavePoint>> SavePointColliders;  // designer: [ID] is that save point
    engine::Ref<SavePoint> lastSavePoint;                    // none until the first is reached

    void Created() override;
    void OnPlayerHitSavePoint(std::int32_t SavePointID);
    SavePoint* GetLastSavePoint() const { return lastSavePoint.get(); }
};
