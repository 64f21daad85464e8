#include "core/game_manager.h"

#include "core/events_controller.h"

void GameManager::Created() { Instance = this; }

void GameManager::FirstFrame() {
    isGameEnd = false;
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnLooseGame.Add(this, &GameManager::OnGameEnd);
        hub->OnWinGame.Add(this, &GameManager::OnGameEnd);
    }
}

void GameManager::Destroyed() {
    // The hub may already be gone when the whole scene is torn down.
    if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnLooseGame.Remove(this, &GameManager::OnGameEnd);
        hub->OnWinGame.Remove(this, &GameManager::OnGameEnd);
    }
}

void GameManager::OnGameEnd() { isGameEnd = true; }

void GameManager::PlayAudioSFX(const engine::ClipRef& audioClip) {
    // The pitch comes from the sound's own generator, so a pickup never
    // shifts a seeded ride.
    float pitch = engine::AudioRandom::Range(0.95f, 1.05f);
    if (!audioSource) return;
    audioSource->clip = audioClip;
    audioSource->pitch = pitch;
    audioSource->Play();
}
