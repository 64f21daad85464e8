/*
 * Describes the running game as one JSON object: the scene, the page shown, the stored level
 * number and money, the rider and the outcome. ShowPageState registers a provider that builds the
 * text afresh whenever it is called. The page is worked out first, because the loading bar, riding
 * and outcome entries depend on it. Rider entries are present only while there is a player, so a
 * reader must accept their absence.
 */
#include "content/page_state.h"

#include <nlohmann/json.hpp>

#include <string_view>

#include "content/scene_table.h"
#include "core/game_manager.h"
#include "core/player_controller.h"
#include "economy/progress_keys.h"
#include "engine/anim/anim.h"
#include "engine/core/main_loop.h"
#include "engine/graphics/graphics.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "screens/ui_controller.h"

namespace content {

namespace {

// The level page a state of the screens' machine shows (its target page while
// it changes pages).
std::string_view LevelPage(std::string_view state) {
    // States are named for the change between two pages and the target decides. Any other state
    // counts as "start". The results are literals, so they outlive the name passed in.
    if (state == "FromMainMenuToGameScene" || state == "FromRevivePageToLevelScene") return "riding";
    if (state == "FromGameSceneToRevivePage") return "revive";
    if (state == "FromGameSceneToWinPage") return "win";
    if (state == "FromGameSceneToLosePage" || state == "FromReviveToLoosePage") return "lose";
    return "start";
}

std::string_view OtherPage(std::string_view scene) {
    if (scene == kBootSceneName) return "boot";
    if (scene == kShopSceneName) return "shop";
    if (scene == kShowcaseSceneName) return "showcase";
    return "other";
}

}  // namespace

std::string PageStateJson(engine::World& world) {
    nlohmann::ordered_json j;
    j["scene_index"] = world.ActiveSceneIndex();
    j["scene"] = world.ActiveSceneName();
    UIController* ui = UIController::Instance.get();
    std::string_view page = OtherPage(world.ActiveSceneName());
    // A screens' machine, when there is one, overrides the page taken from the scene's name.
    if (ui && ui->animator) page = LevelPage(ui->animator->CurrentStateName());
    j["page"] = page;
    // The boot screen's loading bar, 0 to 1.
    if (page == "boot")
        if (engine::SceneObject* bar = world.ActiveScene().Find("LoadingBar"))
            if (const auto* image = bar->GetComponent<engine::UiImage>()) j["boot_fill"] = image->fillAmount;
    j["level_displayer"] = engine::Settings().GetInt(progress_keys::LevelDisplayer, progress_keys::kLevelDisplayerAbsent);
    j["money"] = engine::Settings().GetInt(progress_keys::Money, progress_keys::kMoneyAbsent);
    PlayerController* player = PlayerController::Instacne.get();
    const GameManager* level = GameManager::Instance.get();
    const bool lost = ui && ui->isGameOver;
    // The page alone is not enough: the player must still be on the vehicle and the level not
    // ended. Without a GameManager the level counts as not ended.
    j["riding"] = player && page == "riding" && player->isOnVehicle && !(level && level->isGameEnd);
    if (player) {
        const engine::Vec3 p = player->transform().position();
        j["rider_x"] = p.x;
        const int w = world.input().screenWidth, h = world.input().screenHeight;
        if (const engine::Camera* camera = engine::Camera::main.get()) {
            const engine::Vec3 s = camera->WorldToScreenPoint(p, w, h);
            // A point behind the camera can still project inside the screen's bounds, hence the
            // test that z is positive. The edges themselves count as on screen.
            j["rider_on_screen"] = s.z > 0 && s.x >= 0 && s.x <= static_cast<float>(w) && s.y >= 0 &&
                                   s.y <= static_cast<float>(h);
            j["rider_screen"] = {s.x, s.y};
        } else {
            j["rider_on_screen"] = false;
        }
    }
    // A loss is tested first, so an ended level counts as a win only when isGameOver is not set.
    // While neither holds the text is empty.
    j["outcome"] = lost ? "lose" : (level && level->isGameEnd) || page == "win" ? "win" : "";
    j["frames"] = world.frameCount();
    return j.dump();
}

void ShowPageState(engine::World& world) {
    // The provider keeps a reference to the world, so the world must outlive every call to it.
    engine::SetPageStateProvider([&world] { return PageStateJson(world); });
}

}  // namespace content
