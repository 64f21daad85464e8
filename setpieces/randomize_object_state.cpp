/*
 * Settles at creation which scenery objects are active, with one random draw per enabled option.
 */
#include "setpieces/randomize_object_state.h"

void RandomizeObjectState::Created() {
    if (switchActiveStateRandomly) {
        // The upper bound is exclusive: draw is 1 to 9.
        int draw = engine::Random::Range(1, 10);
        if (draw != 1) object().SetActive(false);
    }
    if (swapObjectsRandomly) {
        int a = engine::Random::Range(0, static_cast<int>(RandomObjects.size()));
        for (std::size_t i = 0; i < RandomObjects.size(); ++i)
            if (RandomObjects[i]) RandomObjects[i]->SetActive(static_cast<int>(i) == a);
    }
}
