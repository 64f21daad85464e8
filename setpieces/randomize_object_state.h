// Random scenery: an object that shows only one time in nine, and/or one of
// a few variants chosen at random, decided once when the level starts.
#pragma once

#include <vector>

#include "engine/core/core.h"

class RandomizeObjectState : public engine::Behaviour {
public:
    bool switchActiveStateRandomly = false;
    bool swapObjectsRandomly = false;
    std::vector<engine::Ref<engine::SceneObject>> RandomObjects;  // designer

    void Created() override;
};
