/*
 * Reports a crash to the player when the rider or ragdoll enters, then either opens the revive
 * page or raises the loss, and plays the scream in both cases.
 */
#include "track/dead_zone.h"

#include "audio/sfx_manager.h"
#include "core/events_controller.h"
#include "core/player_controller.h"
#include "core/save_points_controller.h"
#include "screens/ui_controller.h"

void DeadZone::TriggerEntered(engine::Collider& other) {
    if (!other.object().CompareTag("Player") && !other.object().CompareTag("Ragdoll")) return;
    if (PlayerController* player = PlayerController::Instacne.get()) player->OnPlayerTouchObstacle(false, true);
    SavePointsController* savePoints = SavePointsController::Instance.get();
    // The loss is raised only when no save point has been reached; otherwise the outcome is left
    // to the revive page.
    if (savePoints && savePoints->lastSavePoint) {
        if (UIController* ui = UIController::Instance.get()) ui->ShowRevivePage();
    } else if (EventsController* hub = EventsController::Instance.get()) {
        hub->OnLooseGame.Raise();
    }
    if (SFXManager* sfx = SFXManager::Instance.get()) sfx->PlayScreamSFX();
}
