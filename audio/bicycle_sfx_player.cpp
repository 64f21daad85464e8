#include "audio/bicycle_sfx_player.h"

#include "core/events_controller.h"
#include "engine/physics/physics.h"

void BicycleSFXPlayer::FirstFrame() {
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnStartGame.Add(this, &BicycleSFXPlayer::OnStartGame);
        hub->OnWinGame.Add(this, &BicycleSFXPlayer::OnEndGame);
        hub->OnLooseGame.Add(this, &BicycleSFXPlayer::OnEndGame);
        hub->OnPlayerTouchObstacles.Add(this, &BicycleSFXPlayer::OnEndGame);
        hub->OnPlayerRespawn.Add(this, &BicycleSFXPlayer::OnPlayerRespawn);
        hub->OnDancePerforming.Add(this, &BicycleSFXPlayer::PlayEndLevelMusic);
    }
}

void BicycleSFXPlayer::Destroyed() {
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnStartGame.Remove(this, &BicycleSFXPlayer::OnStartGame);
        hub->OnWinGame.Remove(this, &BicycleSFXPlayer::OnEndGame);
        hub->OnLooseGame.Remove(this, &BicycleSFXPlayer::OnEndGame);
        hub->OnPlayerTouchObstacles.Remove(this, &BicycleSFXPlayer::OnEndGame);
        hub->OnPlayerRespawn.Remove(this, &BicycleSFXPlayer::OnPlayerRespawn);
        hub->OnDancePerforming.Remove(this, &BicycleSFXPlayer::PlayEndLevelMusic);
    }
}

void BicycleSFXPlayer::PhysicsStep() { CheckGround(); }

void BicycleSFXPlayer::CheckGround() {
    if (isGameEnded) return;
    engine::PhysicsWorld* physics = world().FindSubsystem<engine::PhysicsWorld>();
    if (!physics) return;
    engine::RaycastHit hit;
    if (!physics->Raycast(transform().position(), -transform().up(), 100, GroundLayerMask, &hit)) return;
    if (isInAir) {
        if (hit.distance <= hitGroundDistance) PlayHitGroundSFX();
        if (isInAir) return;
    }
    if (hit.distance > hitGroundDistance) OnRollOutOfGroundSFX();
}

void BicycleSFXPlayer::MuteLoopSFX(bool mute) {
    if (isGameEnded) return;
    engine::AudioSource* ground = LoopBicycleOnGroundAudioSource.get();
    engine::AudioSource* air = LoopBicycleOnAirAudioSource.get();
    if (mute) {
        if (ground) ground->mute = true;
        if (air) {
            air->mute = false;
            air->Play();
        }
    } else {
        if (ground) ground->mute = false;
        if (air) {
            air->mute = true;
            air->Stop();
        }
    }
}

void BicycleSFXPlayer::PlayHitGroundSFX() {
    isInAir = false;
    PlaySFX(RandomClip(OnHitGroundSFX));
    MuteLoopSFX(false);
}

void BicycleSFXPlayer::OnRollOutOfGroundSFX() {
    isInAir = true;
    MuteLoopSFX(true);
}

void BicycleSFXPlayer::OnStartGame() {
    isInAir = false;
    MuteLoopSFX(false);
    PlaySFX(OnStartGameSFX);
}

void BicycleSFXPlayer::OnEndGame() {
    MuteLoopSFX(true);
    isGameEnded = true;
}

void BicycleSFXPlayer::OnPlayerRespawn() {
    isGameEnded = false;
    isInAir = false;
    MuteLoopSFX(false);
    PlaySFX(OnStartGameSFX);
}

void BicycleSFXPlayer::PlayEndLevelMusic() { PlaySFX(danceSFX); }
