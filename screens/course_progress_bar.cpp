/*
 * Writes the stored level number and its successor once at the start, then each frame turns the
 * player's z into a fill share.
 */
#include "screens/course_progress_bar.h"

#include <algorithm>
#include <string>

#include "core/player_controller.h"
#include "economy/coin_arithmetic.h"
#include "economy/progress_keys.h"
#include "engine/storage/storage.h"

void CourseProgressBar::FirstFrame() {
    int level = engine::Settings().GetInt(progress_keys::LevelDisplayer, progress_keys::kLevelDisplayerAbsent);
    if (currentLevelLabel) currentLevelLabel->text = std::to_string(level);
    if (nextLevelLabel) nextLevelLabel->text = std::to_string(coins::SaturatingAdd(level, 1));
}

void CourseProgressBar::Frame() {
    PlayerController* player = PlayerController::Instacne.get();
    engine::UiImage* bar = fill.get();
    // The finish must lie beyond the start, which also keeps the divisor below above zero. With
    // startZ 0 and finishZ 200, z 50 gives 0.25.
    if (!player || !bar || finishZ <= startZ) return;
    float share = engine::Clamp01((player->transform().position().z - startZ) / (finishZ - startZ));
    // The bar never goes back: a respawn behind the rider's furthest point keeps it.
    bar->fillAmount = std::max(bar->fillAmount, share);
}
