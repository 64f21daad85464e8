// One character's look on a shared skeleton: the visible parts hang on the
// bones (so they move with the animation and the ragdoll), and this
// behaviour on the model's own object shows them while the model is active
// and hides them while it is not. Built inactive; the characters manager
// activates the chosen model.
#pragma once

#include <vector>

#include "engine/core/core.h"

namespace content {

class CharacterModel : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> parts;

    void Enabled() override;
    void Disabled() override;
};

}  // namespace content
