/*
 * Builds one full-window page: a coloured image that fills the screen, with a title, a "Coming
 * soon" note and a single button as its children. The layout is the same for all three kinds; the
 * kind picks only the colour, the wording and the controller method that the button calls.
 */
#include "content/placeholder_scene.h"

#include "engine/ui/ui.h"
#include "screens/placeholder_scene_controller.h"

namespace content {

using engine::Color;
using engine::UiAnchor;

void BuildPlaceholderScene(engine::World& world, PlaceholderKind kind) {
    // Made before the page because the button at the end takes this component's address as the
    // target of its press.
    auto& controller = world.CreateObject("PlaceholderSceneController").AddComponent<PlaceholderSceneController>();
    auto& screen = world.CreateObject("Page").AddComponent<engine::UiImage>();
    screen.anchor = UiAnchor::Stretch;
    screen.size = {0, 0};
    screen.color = kind == PlaceholderKind::Showcase ? Color{0.30f, 0.18f, 0.55f, 1} : Color{0.14f, 0.46f, 0.40f, 1};
    screen.catchesPresses = true;
    engine::Transform* root = &screen.transform();

    auto& title = world.CreateObject("Title", root).AddComponent<engine::UiText>();
    title.anchor = UiAnchor::Top;
    title.offset = {0, -200};
    title.size = {500, 90};
    title.fontSize = 60;
    title.outline = true;
    title.outlineWidth = 4;
    // A kind that is neither Shop nor Showcase falls through to the last text, so a kind added to
    // the enum shows "Nothing here" until it gets a case.
    title.text = kind == PlaceholderKind::Shop       ? "Character Shop"
                 : kind == PlaceholderKind::Showcase ? "Mystery Levels"
                                                     : "Nothing here";
    auto& note = world.CreateObject("Note", root).AddComponent<engine::UiText>();
    note.anchor = UiAnchor::Centre;
    note.size = {480, 60};
    note.fontSize = 32;
    note.color = Color{1, 1, 1, 0.85f};
    note.text = "Coming soon";

    auto& close = world.CreateObject("CloseButton", root).AddComponent<engine::UiButton>();
    close.anchor = UiAnchor::Bottom;
    close.offset = {0, 140};
    close.size = {300, 96};
    close.shape = engine::UiShape::RoundedRectangle;
    // Half the button's height of 96, which makes both ends full half circles; change the two
    // together.
    close.cornerRadius = 48;
    close.color = Color{1, 0.72f, 0.18f, 1};
    // Unused shares CloseShop with Shop, so a change to that method also changes what "Back" does.
    if (kind == PlaceholderKind::Showcase)
        close.SetOnPress(&controller, &PlaceholderSceneController::CloseMysteryLevelShowcaseScene,
                         "CloseMysteryLevelShowcaseScene");
    else
        close.SetOnPress(&controller, &PlaceholderSceneController::CloseShop, "CloseShop");
    auto& label = world.CreateObject("Label", &close.transform()).AddComponent<engine::UiText>();
    label.anchor = UiAnchor::Stretch;
    label.size = {0, 0};
    label.fontSize = 40;
    label.color = Color{0.25f, 0.12f, 0.02f, 1};
    label.text = kind == PlaceholderKind::Unused ? "Back" : "Close";
}

}  // namespace content
