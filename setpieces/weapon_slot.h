// A plain record of renderers a character could carry; nothing in the game
// reads it yet.
#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/graphics/graphics.h"

struct WeaponSlot {
    std::vector<engine::Ref<engine::MeshRenderer>> models;
};
