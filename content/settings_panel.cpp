/*
 * Builds the settings button's drop-down in one pass and returns its controller. The controller
 * and the turn go on the button's own object, while the card image and the panel are put side by
 * side under `slot`. The controller is then given the parts it works with, and each press in the
 * panel is bound to one of its methods. The panel is left inactive at the end; the settings
 * button's press calls OpenSettingsPanel and the panel-wide close area calls CloseSettingsPanel.
 */
#include "content/settings_panel.h"

#include "content/sprite_painter.h"
#include "screens/settings_button_turn.h"

namespace content {

namespace {

using engine::Color;
using engine::UiAnchor;
using engine::Vec2;

constexpr Color kCard{0.10f, 0.12f, 0.25f, 0};  // alpha fades to 240/255 as it opens
constexpr Color kFace{0.98f, 0.98f, 1.0f, 1};
constexpr Color kLip{0.70f, 0.73f, 0.84f, 1};
constexpr Color kInk{0.16f, 0.18f, 0.27f, 1};
constexpr Color kGold{1.0f, 0.78f, 0.16f, 1};

// Works for a T that has anchor, offset and size. The other fields keep T's defaults, so callers
// set shape, colour or text on the returned reference.
template <class T>
T& Make(engine::World& world, engine::Transform* parent, const char* name, UiAnchor anchor, Vec2 offset,
        Vec2 size) {
    T& e = world.CreateObject(name, parent).AddComponent<T>();
    e.anchor = anchor;
    e.offset = offset;
    e.size = size;
    return e;
}

engine::UiText& Label(engine::World& world, engine::Transform* parent, const char* text, float fontSize,
                      Color color, UiAnchor anchor, Vec2 offset, Vec2 size,
                      engine::UiTextAlign align = engine::UiTextAlign::Centre) {
    auto& t = Make<engine::UiText>(world, parent, "Label", anchor, offset, size);
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.align = align;
    return t;
}

// A row of the panel: a white raised button with an icon slot on the left
// and its label. Returns the button; the icon goes under `icon`.
engine::UiButton& Row(engine::World& world, engine::Transform* card, const char* name, const char* text, float y,
                      engine::Transform*& icon) {
    // Same size as the button but 6 lower, so a 6-high edge shows beneath the face. It is a
    // sibling of the button under the card, made before it.
    auto& lip = Make<engine::UiImage>(world, card, "Lip", UiAnchor::Top, {0, y - 6}, {272, 72});
    lip.shape = engine::UiShape::RoundedRectangle;
    lip.cornerRadius = 24;
    lip.color = kLip;
    auto& button = Make<engine::UiButton>(world, card, name, UiAnchor::Top, {0, y}, {272, 72});
    button.shape = engine::UiShape::RoundedRectangle;
    button.cornerRadius = 24;
    button.color = kFace;
    // Inside the 272-wide button the slot covers 18 to 66 and the label 82 to 262, so a wider icon
    // needs the label moved as well.
    icon = &Make<engine::UiElement>(world, &button.transform(), "Icon", UiAnchor::Left, {18, 0}, {48, 48})
                .transform();
    Label(world, &button.transform(), text, 28, kInk, UiAnchor::Left, {82, 0}, {180, 40},
          engine::UiTextAlign::Left);
    return button;
}

}  // namespace

SettingsMenu& BuildSettingsPanel(engine::World& world, engine::UiButton& settingsButton, engine::Transform* slot) {
    engine::UiTextureStore& textures = world.Subsystem<engine::UiSystem>().textures();
    SettingsMenu& menu = settingsButton.object().AddComponent<SettingsMenu>();
    settingsButton.SetOnPress(&menu, &SettingsMenu::OpenSettingsPanel, "OpenSettingsPanel");
    auto& turn = settingsButton.object().AddComponent<SettingsButtonTurn>();
    // Looks at direct children. With no match turn.icon keeps its default; with several the last
    // one wins.
    for (engine::Transform* child : settingsButton.transform().children())
        if (child->object().name == "GearIcon") turn.icon = child->object().GetComponent<engine::UiElement>();

    // The card behind the rows: outside the panel, so that it can fade out
    // after the rows have gone.
    auto& card = Make<engine::UiImage>(world, slot, "SettingsPanelImage", UiAnchor::TopLeft, {16, -124}, {312, 330});
    card.shape = engine::UiShape::RoundedRectangle;
    card.cornerRadius = 34;
    card.color = kCard;
    menu.settingsPanelImage = card;

    auto& panel = Make<engine::UiElement>(world, slot, "SettingsPanel", UiAnchor::Stretch, {0, 0}, {0, 0});
    menu.settingsPanel = panel.object();
    // A tap anywhere outside the rows closes the panel.
    auto& outside = Make<engine::UiButton>(world, &panel.transform(), "CloseArea", UiAnchor::Stretch, {0, 0}, {0, 0});
    // Invisible through its alpha of 0, yet a button as large as the whole panel. It is made
    // before the rows, so they follow it among the panel's children.
    outside.color = {0, 0, 0, 0};
    outside.SetOnPress(&menu, &SettingsMenu::CloseSettingsPanel, "CloseSettingsPanel");
    // Repeats the card's anchor, offset and size because the card is not its parent: move or
    // resize one without the other and the rows leave their background.
    auto& rows = Make<engine::UiElement>(world, &panel.transform(), "Rows", UiAnchor::TopLeft, {16, -124}, {312, 330});
    menu.settingsPanelOverlay = rows.object();
    Label(world, &rows.transform(), "Settings", 32, {1, 1, 1, 1}, UiAnchor::Top, {0, -22}, {280, 40});

    engine::Transform* icon = nullptr;
    // Row overwrites `icon`, so a row's picture has to be made before the next Row call. The rows
    // step down by 84: 72 for the button and 12 between, 6 of it taken by the lip.
    auto& sound = Row(world, &rows.transform(), "AudioButton", "Sound", -74, icon);
    sound.SetOnPress(&menu, &SettingsMenu::ToggleAudio, "ToggleAudio");
    auto& speaker = Make<engine::UiImage>(world, icon, "AudioIcon", UiAnchor::Stretch, {0, 0}, {0, 0});
    speaker.color = kInk;
    menu.audioButtonImage = speaker;
    menu.audioEnabledSprite = sprites::Speaker(textures);
    menu.audioDisabledSprite = sprites::SpeakerMuted(textures);
    speaker.texture = menu.audioEnabledSprite;

    auto& rate = Row(world, &rows.transform(), "RateButton", "Rate us", -158, icon);
    rate.SetOnPress(&menu, &SettingsMenu::OpenRatingsPanel, "OpenRatingsPanel");
    auto& star = Make<engine::UiImage>(world, icon, "StarIcon", UiAnchor::Stretch, {0, 0}, {0, 0});
    star.color = kGold;
    star.texture = sprites::Star(textures);

    auto& more = Row(world, &rows.transform(), "MoreGamesButton", "More games", -242, icon);
    // The cast names the overload of OpenSpecificApp that takes no arguments.
    more.SetOnPress(&menu, static_cast<void (SettingsMenu::*)()>(&SettingsMenu::OpenSpecificApp),
                   "OpenSpecificApp");
    menu.moreGamesButton = more;
    constexpr Color kTiles[4] = {{0.27f, 0.56f, 0.96f, 1}, {1.0f, 0.58f, 0.18f, 1}, {0.33f, 0.80f, 0.36f, 1},
                                 {0.58f, 0.36f, 0.93f, 1}};
    // Tile 0 lands at (-12, 12), upper left, then upper right, lower left and lower right. Centres
    // 24 apart with 21-wide tiles leave gaps of 3, and the block of 45 fits the 48-wide slot.
    for (int i = 0; i < 4; ++i) {
        Vec2 at((i % 2 == 0 ? -12.0f : 12.0f), (i < 2 ? 12.0f : -12.0f));
        auto& tile = Make<engine::UiImage>(world, icon, "Tile", UiAnchor::Centre, at, {21, 21});
        tile.shape = engine::UiShape::RoundedRectangle;
        tile.cornerRadius = 6;
        tile.color = kTiles[i];
    }

    // The card stays active, being outside the panel; its starting alpha of 0 keeps it unseen.
    panel.object().SetActive(false);
    return menu;
}

}  // namespace content
