/*
 * Spins the coin and pays it out once. StartRotating waits, then lets Frame turn it;
 * TriggerEntered credits both the level's tally and the stored balance before it removes the coin.
 * The effect, money, coin pack and sound are each skipped when their object is absent.
 */
#include "economy/coin_controller.h"

#include "core/game_manager.h"
#include "economy/coin_arithmetic.h"
#include "economy/money_controller.h"
#include "economy/ui_coin_packs_holder.h"
#include "engine/graphics/graphics.h"
#include "engine/services/services.h"

void CoinController::FirstFrame() { StartSequence(StartRotating()); }

engine::Sequence CoinController::StartRotating() {
    co_await engine::Seconds{engine::Random::Range(0.0f, 2.0f)};
    rotate = true;
}

void CoinController::Frame() {
    if (!rotate) return;
    engine::Transform& t = transform();
    // Multiplying on the right turns about the coin's own axis: 180 degrees per second over a 0.02
    // s frame is 3.6 degrees.
    t.SetRotation(t.rotation() * engine::rotation::AngleAxis(rotateSpeed * engine::Time::FrameTime(), {0, 1, 0}));
}

void CoinController::TriggerEntered(engine::Collider&) {
    if (collected_) return;
    // Set first, so a second contact before the coin is gone pays nothing.
    collected_ = true;
    engine::Vibration::Current().Vibrate(kVibrationMilliseconds);
    if (engine::ParticleSystem* vfx = OnCollectVFX.get()) {
        // Detached, or the effect would be destroyed together with the coin.
        vfx->Detach();
        vfx->Play();
        // Leaves time for a particle born at the very end: duration 1 and longest lifetime 2 give
        // 3 seconds.
        world().Destroy(vfx->object(), vfx->duration + vfx->lifetime.max);
    }
    MoneyController* money = MoneyController::Instance.get();
    if (money) money->earnedMoneyInThisLevel = coins::SaturatingAdd(money->earnedMoneyInThisLevel, OnCollectValue);
    // Where the coin shows on the screen, taken before the balance changes.
    engine::Vec2 p(0, 0);
    if (engine::Camera* camera = engine::Camera::main.get()) {
        const engine::InputState& screen = world().input();
        engine::Vec3 s = camera->WorldToScreenPoint(transform().position(), screen.screenWidth, screen.screenHeight);
        p = {s.x, s.y};
    }
    if (money) money->SetMoney(coins::SaturatingAdd(money->GetMoney(), OnCollectValue));
    if (UICoinPacksHolder* packs = UICoinPacksHolder::Instance.get()) packs->PlayGetCoinAnimation(p);
    if (GameManager* game = GameManager::Instance.get()) game->PlayAudioSFX(OnCollectSFX);
    world().Destroy(object());
}
