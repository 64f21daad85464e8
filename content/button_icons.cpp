#include "content/button_icons.h"

#include "content/ui_kit.h"
#include "economy/shop_icon.h"
#include "mystery/mystery_level_button_icon.h"

namespace content {

namespace kit = ui_kit;
namespace pal = ui_kit::palette;
using engine::UiAnchor;

namespace {

// A red dot with an exclamation mark, over the button's top right corner.
engine::SceneObject& Indicator(engine::World& w, engine::UiButton& button, const char* name) {
    engine::UiImage& ring = kit::Disc(w, &button.transform(), name, UiAnchor::TopRight, {14, 14}, 50, pal::kWhite);
    engine::UiImage& dot = kit::Disc(w, &ring.transform(), "IndicatorDot", UiAnchor::Centre, {0, 0}, 42, pal::kRed);
    kit::Label(w, &dot.transform(), "IndicatorMark", "!", 32, pal::kWhite, UiAnchor::Centre, {0, 1}, {42, 42});
    return ring.object();
}

}  // namespace

void BuildButtonIcons(engine::World& w, engine::UiButton& shopButton, engine::UiButton& mysteryButton,
                      engine::UiElement* mysteryIcon) {
    // The shop icon: a little sparkle on the button, hidden at every first
    // frame by its rule (the designer's hooks may show it).
    engine::UiImage& sparkle = kit::Disc(w, &shopButton.transform(), "ShopIcon", UiAnchor::TopLeft, {10, -10}, 30,
                                         pal::kGold);
    auto& shop = sparkle.object().AddComponent<ShopIcon>();
    shop.shopIconObject = sparkle.object();
    shop.indicator = Indicator(w, shopButton, "ShopIndicator");

    if (!mysteryIcon)
        mysteryIcon = &kit::Disc(w, &mysteryButton.transform(), "MysteryIcon", UiAnchor::Centre, {0, 20}, 78,
                                 pal::kPurple);
    auto& mystery = mysteryIcon->object().AddComponent<MysteryLevelButtonIcon>();
    mystery.mysteryLevelIconObject = mysteryIcon->object();
    mystery.indicator = Indicator(w, mysteryButton, "MysteryIndicator");
}

}  // namespace content
