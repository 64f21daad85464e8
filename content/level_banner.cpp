/*
 * Creates one object that carries both the text at the top of the screen and the LevelCountDisplay
 * that is handed this text and the level name.
 */
#include "content/level_banner.h"

#include "engine/ui/ui.h"
#include "screens/level_count_display.h"

namespace content {

void BuildLevelBanner(engine::World& world, const std::string& levelName) {
    engine::SceneObject& o = world.CreateObject("LevelCountDisplay");
    auto& text = o.AddComponent<engine::UiText>();
    text.anchor = engine::UiAnchor::Top;
    text.offset = {0, -150};
    text.size = {460, 70};
    text.fontSize = 52;
    text.outline = true;
    text.outlineColor = engine::Color{0.07f, 0.18f, 0.40f, 1};
    text.outlineWidth = 4;
    text.scale = 0;  // laid out at scale 0 until the level starts
    auto& banner = o.AddComponent<LevelCountDisplay>();
    // The banner refers to the text component on its own object, so the text has to be added
    // first.
    banner.levelCountText = text;
    banner.levelName = levelName;
}

}  // namespace content
