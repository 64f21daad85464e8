/*
 * Carries one coin pack through its cycle. UICoinPacksHolder places it with MoveTo, activates it
 * and calls PlayAnimation; when the burst has played out, CoinPackAnimationEnd calls
 * OnEndAnimation, which starts FlyToCounter, and that hands the pack back to the holder. Since
 * packs are reused, each round has to undo what the last one left: running flights and a disabled
 * animator.
 */
#include "economy/ui_coin_packs_controller.h"

#include <string>

#include "economy/money_controller.h"
#include "economy/ui_coin_packs_holder.h"

namespace {

// The pack animations and their flights are looks only: they draw from a
// generator of their own, so that a coin picked up never shifts the draws of
// a seeded ride.
engine::RandomGenerator& LookRandom() {
    static engine::RandomGenerator generator(0x7c01d5);
    return generator;
}

// An element without a parent is placed against the whole screen.
engine::UiPlacement ParentPlacement(const engine::UiElement& element) {
    if (engine::UiElement* parent = element.ParentElement()) return parent->Placement();
    return element.world().Subsystem<engine::UiSystem>().ScreenPlacement();
}

}  // namespace

void UICoinPacksController::Created() { animator = GetComponent<engine::anim::Animator>(); }

void UICoinPacksController::FirstFrame() { moneyController = MoneyController::Instance; }

void UICoinPacksController::PlayAnimation() {
    // Flights start up to half a second late, so some may be unfinished when the pack is pooled;
    // left running, they would pull at the coins during the next burst.
    for (const engine::tween::Tween& t : flights_) t.Kill();
    flights_.clear();
    if (!animator) return;
    animator->SetEnabled(true);
    animator->Play("play " + std::to_string(LookRandom().Range(1, 4)));
}

void UICoinPacksController::OnEndAnimation() {
    // A finished state holds its last pose, and animators run after the tweens each frame, so an
    // enabled one would overwrite whatever the flight and the clip both set.
    if (animator) animator->SetEnabled(false);
    if (object().activeInHierarchy()) StartSequence(FlyToCounter());
}

void UICoinPacksController::MoveTo(engine::Vec2 screenPosition) {
    auto* element = GetComponent<engine::UiElement>();
    if (!element) return;
    // The pack hangs by its centre from the bottom-left of its parent.
    engine::UiPlacement parent = ParentPlacement(*element);
    element->anchor = engine::UiAnchor::BottomLeft;
    element->pivot = engine::Vec2(0.5f, 0.5f);
    float scale = parent.scale > 0 ? parent.scale : 1;
    // Turns screen pixels into the parent's units: position (300, 250) in a parent starting at
    // (100, 50) with scale 2 gives offset (100, 100).
    element->offset = (screenPosition - parent.rect.min) / scale;
}

engine::Sequence UICoinPacksController::FlyToCounter() {
    auto* pack = GetComponent<engine::UiElement>();
    MoneyController* money = moneyController.get();
    engine::UiElement* target = money ? money->CoinsTargetPosition.get() : nullptr;
    if (pack && target) {
        // Measured once, when the flight starts: pack centre (200, 300), target centre (800, 900)
        // and scale 2 send each coin to offset (300, 300).
        engine::UiPlacement placed = pack->Placement();
        float scale = placed.scale > 0 ? placed.scale : 1;
        // Coins hang from the pack's centre: the offset that puts one on the target.
        engine::Vec2 to = (target->ScreenRect().Centre() - placed.rect.Centre()) / scale;
        for (const engine::Ref<engine::SceneObject>& ref : coins) {
            engine::SceneObject* coin = ref.get();
            auto* image = coin ? coin->GetComponent<engine::UiElement>() : nullptr;
            if (!image) continue;
            engine::Ref<engine::UiElement> handle(image);
            flights_.push_back(engine::tween::To([handle] { return handle ? engine::Vec3(handle->offset, 0) : engine::Vec3(0); },
                                                 [handle](engine::Vec3 v) {
                                                     if (handle) handle->offset = {v.x, v.y};
                                                 },
                                                 engine::Vec3(to, 0), MoveToDuration)
                                   .SetEase(MoveToEase)
                                   .SetDelay(LookRandom().Range(0.0f, 0.5f))
                                   .BindTo(*coin));
            // Brings the coin to scale 1 from whatever the burst left. Its delay is drawn
            // separately, so size and position need not change together.
            flights_.push_back(engine::tween::To([handle] { return handle ? handle->scale : 1.0f; },
                                                 [handle](float v) {
                                                     if (handle) handle->scale = v;
                                                 },
                                                 1.0f, MoveToDuration)
                                   .SetEase(MoveToEase)
                                   .SetDelay(LookRandom().Range(0.0f, 0.5f))
                                   .BindTo(*coin));
        }
    }
    // Reached without a counter or pack element too, so the pack still returns to the pool.
    co_await engine::Seconds{MoveToDuration};
    if (UICoinPacksHolder* holder = UICoinPacksHolder::Instance.get()) holder->BackToPool(*this);
}

void CoinPackAnimationEnd::StateUpdated(engine::anim::Animator& animator) {
    // The state must not loop: a looping one wraps below 1 and would never get past this test. A
    // finished one stays at 1, so called_ limits it to one call until StateEntered resets it.
    if (called_ || animator.CurrentNormalizedTime() < 1.0f) return;
    called_ = true;
    if (UICoinPacksController* pack = pack_.get()) pack->OnEndAnimation();
}
