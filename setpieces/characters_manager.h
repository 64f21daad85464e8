// Shows the character chosen in the shop: each time it is enabled, activates
// the model of the saved "CharacterInUse". The other models keep the active
// state they have in the scene.
#pragma once

#include <vector>

#include "engine/core/core.h"

class CharactersManager : public engine::Behaviour {
public:
    // The character models, in the order of the shop's character list.
    std::vector<engine::Ref<engine::SceneObject>> characters;

    void Enabled() override;
};
