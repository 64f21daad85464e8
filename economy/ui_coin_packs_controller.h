// One coin pack: a group of coin images on the screen. It bursts with one of
// its three animations ("play 1", "play 2", "play 3"), each of which calls
// OnEndAnimation at its end; then every coin flies to the money counter and
// the pack goes back to the pool.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

class MoneyController;

class UICoinPacksController : public engine::Behaviour {
public:
    engine::Ref<MoneyController> moneyController;  // MoneyController.Instance, at the first frame
    engine::Ref<engine::anim::Animator> animator;  // on its own object, fetched when created
    float MoveToDuration = 0.6f;                    // seconds of the flight to the counter
    engine::tween::Ease MoveToEase = engine::tween::Ease::InQuad;
    std::vector<engine::Ref<engine::SceneObject>> coins;  // the coin images (UI elements)

    void Created() override;
    void FirstFrame() override;

    // Enables the animator and plays "play 1", "play 2" or "play 3" at random.
    void PlayAnimation();
    // Called by each pack animation at its end: stops the animator and starts
    // the flight to the counter.
    void OnEndAnimation();

    // Places the pack's centre at a screen position (pixels from the
    // bottom-left).
    void MoveTo(engine::Vec2 screenPosition);

private:
    engine::Sequence FlyToCounter();
    std::vector<engine::tween::Tween> flights_;
};

// The state behaviour the pack animations carry: calls OnEndAnimation of the
// pack once, when the state has played to its end.
class CoinPackAnimationEnd : public engine::anim::StateBehaviour {
public:
    explicit CoinPackAnimationEnd(UICoinPacksController& pack) : pack_(&pack) {}
    void StateEntered(engine::anim::Animator&) override { called_ = false; }
    void StateUpdated(engine::anim::Animator& animator) override;

private:
    engine::Ref<UICoinPacksController> pack_;
    bool called_ = false;
};
