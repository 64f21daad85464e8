// The final-approach camera trigger near the finish: the first body part of
// the rider to enter it makes the final-approach camera live and tells the
// set pieces and the ground alignment that the final stretch has begun.
#pragma once

#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"

class FinalCameraTweaker : public engine::Behaviour {
public:
    // Raised once when the rider reaches the final stretch; shared by all
    // instances and kept across level scenes.
    static inline engine::Event OnTriggeringFinalCamera;

    engine::Ref<engine::ParticleSystem> finishLevelConfetti;  // optional
    bool isTriggered = false;

    void TriggerEntered(engine::Collider& other) override;
};
