// Runs the tweens and tween sequences of one world: once per frame, in the
// Tweens stage, each advances by that stage's time step (the scaled frame
// time), or by the unscaled frame time if it ignores the time scale.
//
// Timing: something made during frame N first advances in frame N + 1. A
// tween of duration d without delay sets its end value exactly, and fires its
// completion callback, in the Tweens stage of the first frame at which the
// frame time summed since its creation frame reaches d (to within 1e-6 s).
// A delay is counted the same way before the tween starts.
//
// Tweens run in the order they were made. They may be made, killed or
// completed from inside any tween callback: a pass runs over a snapshot,
// what is made during it first advances next frame, and finished ones are
// dropped after the pass.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/tween/playable.h"

namespace engine::tween {

class TweenRunner : public WorldSubsystem {
public:
    explicit TweenRunner(World& world);
    ~TweenRunner() override;
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // Takes a new tween or sequence; it first advances next frame.
    void Add(std::shared_ptr<detail::Playable> playable);
    // Tweens and sequences running on their own (tweens inside sequences not
    // counted) that are still active.
    std::size_t ActiveCount() const;
    // Kills every tween and sequence, firing nothing.
    void KillAll();

    World& world() const { return *world_; }

private:
    void Advance(float dt);
    void DropFinished();

    World* world_;
    int hook_;
    std::vector<std::shared_ptr<detail::Playable>> playing_;  // in order of making
    bool advancing_ = false;
};

}  // namespace engine::tween
