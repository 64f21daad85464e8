// Rewrites the friction of one shared physics material whenever the ride
// changes phase: riding, tumbling on the course, tumbling at the finish.
// Every collider sharing the material gets the new friction at once.
#pragma once

#include <memory>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

class PhysicmaterialController : public engine::Behaviour {
public:
    std::shared_ptr<engine::PhysicsMaterial> physicMaterial;  // designer
    float FrictionOnVehcile = 0;     // designer: while riding
    float FrictionOnRagdoll = 0;     // designer: after a fall on the course
    float FrictionOnGameEnding = 0;  // designer: after the finish obstacle

    void FirstFrame() override;
    void Destroyed() override;

    void OnStartGame();
    void OnPlayerGetOutOfTheVehicleOnWay();
    void OnPlayerGetOutOfTheVehicleOnEnding();
    void OnPlayerRespawn();

private:
    void Write(float friction);
};
