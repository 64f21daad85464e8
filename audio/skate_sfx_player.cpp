#include "audio/skate_sfx_player.h"

#include "core/events_controller.h"
#include "engine/physics/physics.h"

void SkateSFXPlayer::FirstFrame() {
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnStartGame.Add(this, &SkateSFXPlayer::OnStartGame);
        hub->OnWinGame.Add(this, &SkateSFXPlayer::OnEndGame);
        hub->OnLooseGame.Add(this, &SkateSFXPlayer::OnEndGame);
        hub->OnPlayerTouchObstacles.Add(this, &SkateSFXPlayer::OnEndGame);
        hub->OnPlayerRespawn.Add(this, &SkateSFXPlayer::OnPlayerRespawn);
        hub->OnDancePerforming.Add(this, &SkateSFXPlayer::PlayEndLevelMusic);
    }
}

void SkateSFXPlayer::Destroyed() {
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnStartGame.Remove(this, &SkateSFXPlayer::OnStartGame);
        hub->OnWinGame.Remove(this, &SkateSFXPlayer::OnEndGame);
        hub->OnLooseGame.Remove(this, &SkateSFXPlayer::OnEndGame);
        hub->OnPlayerTouchObstacles.Remove(this, &SkateSFXPlayer::OnEndGame);
        hub->OnPlayerRespawn.Remove(this, &SkateSFXPlayer::OnPlayerRespawn);
        hub->OnDancePerforming.Remove(this, &SkateSFXPlayer::PlayEndLevelMusic);
    }
}

void SkateSFXPlayer::Frame() { CheckGround(); }

void SkateSFXPlayer::CheckGround() {
    if (isGameEnded) return;
    engine::PhysicsWorld* physics = world().FindSubsystem<engine::PhysicsWorld>();
    if (!physics) return;
    engine::RaycastHit hit;
    if (!physics->Raycast(transform().position(), -transform().up(), 100, GroundLayerMask, &hit)) return;
    if (isInAir) {
        if (hit.distance <= hitGroundDistance) PlayHitGroundSFX();
        if (isInAir) return;
    }
    if (hit.distance > hitGroundDistance) PlayRollOutOfGroundSFX();
}

void SkateSFXPlayer::MuteLoopSkatingSFX(bool mute) {
    if (isGameEnded) return;
    if (LoopSkatingAudioSource) LoopSkatingAudioSource->mute = mute;
}

void SkateSFXPlayer::PlayHitGroundSFX() {
    isInAir = false;
    PlaySFX(RandomClip(OnHitGroundSFX));
    MuteLoopSkatingSFX(false);
}

void SkateSFXPlayer::PlayRollOutOfGroundSFX() {
    isInAir = true;
    PlaySFX(RandomClip(RollOutOfGroundSFX));
    MuteLoopSkatingSFX(true);
}

void SkateSFXPlayer::OnStartGame() { MuteLoopSkatingSFX(false); }

void SkateSFXPlayer::OnEndGame() {
    MuteLoopSkatingSFX(true);
    isGameEnded = true;
}

void SkateSFXPlayer::OnPlayerRespawn() {
    isGameEnded = false;
    MuteLoopSkatingSFX(false);
}

void SkateSFXPlayer::PlayEndLevelMusic() { PlaySFX(danceSFX); }
