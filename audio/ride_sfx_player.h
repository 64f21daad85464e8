// What the vehicle players (SkateSFXPlayer, BicycleSFXPlayer) share: the
// landing sounds and the dance music, the game events that silence the ride
// when it ends and bring it back on a respawn, and the ground test below the
// rider that tells a take-off from a landing. Each vehicle says what its
// loops do and when it tests the ground.
#pragma once

#include <cstdint>

#include "audio/sfx_manager.h"

class RideSFXPlayer : public SFXManager {
public:
    std::vector<engine::ClipRef> OnHitGroundSFX;
    engine::ClipRef danceSFX;
    std::uint32_t GroundLayerMask = 0;
    float hitGroundDistance = 0.2f;  // at or below: on the ground
    bool isGameEnded = false;        // the ride is over; the loops are frozen
    bool isInAir = false;

    void FirstFrame() override;
    void Destroyed() override;

    virtual void OnStartGame() = 0;
    virtual void OnEndGame() = 0;
    virtual void OnPlayerRespawn() = 0;
    virtual void PlayHitGroundSFX() = 0;
    void PlayEndLevelMusic();

protected:
    // A ray down from the rider: in the air, a hit within hitGroundDistance
    // lands; on the ground, nothing within it leaves the ground.
    void CheckGround();
    virtual void LeaveGround() = 0;
};
