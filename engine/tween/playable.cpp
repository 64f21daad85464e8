/*
 * Keeps the clock of a tween that runs on its own and answers whether one is alive, playing or
 * still open to timing changes, asking the parent sequence when it has one.
 */
#include "engine/tween/playable.h"

#include <cmath>

#include "engine/core/ref.h"

namespace engine::tween::detail {

long long LoopAt(double position, double length) {
    if (length <= 0 || position <= kTimeSlack) return 0;
    auto loop = static_cast<long long>(std::ceil((position - kTimeSlack) / length)) - 1;
    return loop < 0 ? 0 : loop;
}

void Playable::Step(double seconds) {
    // With time frozen nothing moves, and the update callback stays quiet.
    if (stepped && !(seconds > 0)) return;
    // The first step plays even with zero seconds, so PlayTo runs once at elapsed 0.
    stepped = true;
    if (seconds > 0) elapsed += seconds;
    PlayTo(elapsed);
}

bool Playable::OwnersAlive() const {
    for (const auto& token : owners_)
        if (token.expired()) return false;
    return true;
}

bool Playable::IsActive() const {
    if (dead || !OwnersAlive()) return false;
    if (!inSequence) return true;
    auto p = parent.lock();
    return p && p->IsActive();
}

bool Playable::IsPlaying() const {
    if (!IsActive()) return false;
    if (!inSequence) return !paused;
    auto p = parent.lock();
    return p && p->IsPlaying();
}

bool Playable::TimingLocked() const {
    if (stepped) return true;
    if (!inSequence) return false;
    auto p = parent.lock();
    // A parent already destroyed counts as locked.
    return !p || p->stepped;
}

void Playable::AddOwner(const Tracked& owner) {
    owners_.emplace_back(owner.LifeToken());
}

}  // namespace engine::tween::detail
