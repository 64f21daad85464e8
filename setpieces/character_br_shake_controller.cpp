/*
 * Copies the remote spring-bone settings into its own fields once, at creation, then either writes
 * them to the chain or disables it.
 */
#include "setpieces/character_br_shake_controller.h"

#include "services/remote_configs_manager.h"

void CharacterBrShakeController::Created() {
    // Without a settings record the field initialisers stand, and there is_br_shake_allowed is
    // false, so the chain is switched off.
    if (RemoteConfigsManager* r = RemoteConfigsManager::instance.get()) {
        is_br_shake_allowed = r->is_br_shake_allowed;
        cindy_br_damping = r->cindy_br_damping;
        cindy_br_elasticity = r->cindy_br_elasticity;
        cindy_br_stiffness = r->cindy_br_stiffness;
        cindy_br_blendweight = r->cindy_br_blendweight;
        cindy_br_radius = r->cindy_br_radius;
    }
    if (!is_br_shake_allowed) {
        if (springBones) springBones->SetEnabled(false);
        return;
    }
    if (!springBones) return;
    springBones->damping = cindy_br_damping;
    springBones->elasticity = cindy_br_elasticity;
    springBones->stiffness = cindy_br_stiffness;
    springBones->blendWeight = cindy_br_blendweight;
    springBones->radius = cindy_br_radius;
}
