#include "engine/tween/tween_runner.h"

#include <algorithm>

namespace engine::tween {

TweenRunner::TweenRunner(World& world)
    : world_(&world), hook_(world.AddHook(Stage::Tweens, [this](float dt) { Advance(dt); })) {}

TweenRunner::~TweenRunner() {
    world_->RemoveHook(hook_);
    // The world is going away: nothing finishes, nothing fires.
    for (auto& p : playing_) p->Kill();
    playing_.clear();
}

void TweenRunner::Add(std::shared_ptr<detail::Playable> playable) {
    if (!playable) return;
    playable->createdFrame = world_->frameCount();
    playing_.push_back(std::move(playable));
}

std::size_t TweenRunner::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(playing_.begin(), playing_.end(),
                      [](const auto& p) { return !p->InSequence() && p->IsActive(); }));
}

void TweenRunner::KillAll() {
    for (auto& p : playing_) p->Kill();
    if (!advancing_) DropFinished();
}

void TweenRunner::Advance(float dt) {
    advancing_ = true;
    const long long frame = world_->frameCount();
    const float unscaled = world_->unscaledFrameTime();
    // The snapshot keeps every state alive while its callbacks run, whatever
    // they make or kill.
    const auto snapshot = playing_;
    for (const auto& p : snapshot) {
        if (p->dead || p->InSequence()) continue;
        if (!p->OwnersAlive()) {
            p->Kill();  // its owner is gone: it dies silently
            continue;
        }
        if (p->paused || p->createdFrame >= frame) continue;
        p->Step(p->ignoreTimeScale ? unscaled : dt);
    }
    advancing_ = false;
    DropFinished();
}

void TweenRunner::DropFinished() {
    std::erase_if(playing_, [](const auto& p) { return p->dead || p->InSequence(); });
}

}  // namespace engine::tween
