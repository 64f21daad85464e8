// How far a clip's root path moves the root between two times of a state,
// loops included. Used by the animator; not part of the game's interface.
#pragma once

#include "engine/anim/clip.h"

namespace engine::anim::detail {

// A move in the root's own frame: first along position, then turned by rotation.
struct RootMove {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

// a, then b (b in the frame a leaves the root in).
RootMove Then(const RootMove& a, const RootMove& b);
// t of the way from a to b.
RootMove MixMoves(const RootMove& a, const RootMove& b, float t);
// The move from time `from` to time `to` (seconds) of a state playing clip,
// having wrapped `wraps` times on the way (> 0 forward past the end, < 0
// backward past the start). False when the clip has no root motion.
bool ClipMove(const Clip& clip, float from, float to, long long wraps, RootMove& move);

}  // namespace engine::anim::detail
