// Scenes that stand in for ones still to be built: the character shop and
// the mystery levels showcase (a title and a close button back to the
// current level), and the unused build indices.
#pragma once

#include "engine/core/core.h"

namespace content {

enum class PlaceholderKind { Shop, Showcase, Unused };

void BuildPlaceholderScene(engine::World& world, PlaceholderKind kind);

}  // namespace content
