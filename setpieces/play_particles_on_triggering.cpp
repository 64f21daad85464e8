/*
 * Acts only on colliders tagged Player, moves the particle system before playing it, and skips
 * whatever has no reference set.
 */
#include "setpieces/play_particles_on_triggering.h"

#include "core/hip_follower.h"

void PlayParticlesOnTriggering::TriggerEntered(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    if (changeParticleposition && particles) {
        engine::Vec3 at = other.transform().position();
        // The height is the trigger's, not the rider's, so jumping through does not lift the
        // burst.
        particles->transform().SetPosition({at.x, transform().position().y, at.z});
    }
    if (playSfxOnTriggering && sfxAudioSource) sfxAudioSource->Play();
    if (stopFollowCamera)
        if (HipFollower* follower = HipFollower::instance.get()) follower->SetEnabled(false);
    if (particles) particles->Play();
}
