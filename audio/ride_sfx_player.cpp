/*
 * Connects a vehicle's sounds to the game events and to a ray cast downwards. CheckGround reads
 * isInAir but leaves writing it to the PlayHitGroundSFX and LeaveGround overrides; one that left
 * it unchanged would be called again on every test.
 */
#include "audio/ride_sfx_player.h"

#include "core/events_controller.h"
#include "engine/physics/physics.h"

void RideSFXPlayer::FirstFrame() {
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnStartGame.Add(this, &RideSFXPlayer::OnStartGame);
        hub->OnWinGame.Add(this, &RideSFXPlayer::OnEndGame);
        hub->OnLooseGame.Add(this, &RideSFXPlayer::OnEndGame);
        hub->OnPlayerTouchObstacles.Add(this, &RideSFXPlayer::OnEndGame);
        hub->OnPlayerRespawn.Add(this, &RideSFXPlayer::OnPlayerRespawn);
        hub->OnDancePerforming.Add(this, &RideSFXPlayer::PlayEndLevelMusic);
    }
}

void RideSFXPlayer::Destroyed() {
    // The hub can be gone by now. Each Add in FirstFrame needs its matching Remove here.
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnStartGame.Remove(this, &RideSFXPlayer::OnStartGame);
        hub->OnWinGame.Remove(this, &RideSFXPlayer::OnEndGame);
        hub->OnLooseGame.Remove(this, &RideSFXPlayer::OnEndGame);
        hub->OnPlayerTouchObstacles.Remove(this, &RideSFXPlayer::OnEndGame);
        hub->OnPlayerRespawn.Remove(this, &RideSFXPlayer::OnPlayerRespawn);
        hub->OnDancePerforming.Remove(this, &RideSFXPlayer::PlayEndLevelMusic);
    }
}

void RideSFXPlayer::CheckGround() {
    if (isGameEnded) return;
    engine::PhysicsWorld* physics = world().FindSubsystem<engine::PhysicsWorld>();
    if (!physics) return;
    engine::RaycastHit hit;
    if (!physics->Raycast(transform().position(), -transform().up(), 100, GroundLayerMask, &hit)) return;
    // With the default 0.2, a hit at 0.15 while in the air lands, and the last check then fails,
    // so one test can't also take off. On the ground, 0.35 calls LeaveGround.
    if (isInAir) {
        if (hit.distance <= hitGroundDistance) PlayHitGroundSFX();
        if (isInAir) return;
    }
    if (hit.distance > hitGroundDistance) LeaveGround();
}

void RideSFXPlayer::PlayEndLevelMusic() { PlaySFX(danceSFX); }
