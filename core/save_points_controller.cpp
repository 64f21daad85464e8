#include "core/save_points_controller.h"

void SavePoint::TriggerEntered(engine::Collider& other) {
    if (!other.object().CompareTag("Player")) return;
    if (SavePointsController* controller = SavePointsController::Instance.get())
        controller->OnPlayerHitSavePoint(ID);
}

void SavePointsController::Created() { Instance = this; }

void SavePointsController::OnPlayerHitSavePoint(std::int32_t SavePointID) {
    // An ID outside the table is a level-data fault: report it and keep the last save point.
    if (SavePointID < 0 || static_cast<std::size_t>(SavePointID) >= SavePointColliders.size()) {
        engine::Log::Error("save point {} is not in the level's table of {} save points; check its ID",
                           SavePointID, SavePointColliders.size());
        return;
    }
    lastSavePoint = SavePointColliders[static_cast<std::size_t>(SavePointID)];
}
