// Bonus objects that appear only in a band of levels, and then only by
// chance: one of them (the first, or a random one) shows after a delay,
// optionally with a camera shake.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/core.h"

class MiscellaneousObjectsAppearance : public engine::Behaviour {
public:
    std::int32_t minimumLevel = 0;  // lowest displayed level number that shows the objects
    std::int32_t maximumLevel = 8;  // highest
    bool randomizeObject = false;   // show one random element instead of the first
    std::vector<engine::Ref<engine::SceneObject>> miscellaneousObjects;  // designer; element 0 names the events
    std::int32_t randomness = 1;    // they appear with probability 1 / randomness
    float activationDelayTime = 0;  // seconds
    bool enableCameraShake = false;
    float shakeCameraDelay = 1;     // seconds after the appearance

    void Created() override;
    engine::Sequence Appearance();
    void ShakeCamera();
};
