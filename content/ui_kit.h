// Building blocks of the game's screens, made of engine/ui elements: panels
// with a drop shadow, buttons with a darker lip below their face, labels, and
// icons drawn with the UI's shapes (coin, gear, character, restart arrow).
// Sizes and offsets are reference pixels of the 540 x 960 portrait layout.
#pragma once

#include <string>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class MoneyController;

namespace content::ui_kit {

using engine::Color;
using engine::UiAnchor;
using engine::Vec2;

// The palette of the screens.
namespace palette {
inline constexpr Color kInk{0.16f, 0.18f, 0.27f, 1};       // dark text on panels
inline constexpr Color kSoftInk{0.45f, 0.48f, 0.58f, 1};   // secondary text
inline constexpr Color kPanel{0.98f, 0.98f, 1.0f, 1};
inline constexpr Color kShadow{0.05f, 0.06f, 0.15f, 0.28f};
inline constexpr Color kGreen{0.33f, 0.80f, 0.36f, 1};
inline constexpr Color kGreenLip{0.20f, 0.56f, 0.24f, 1};
inline constexpr Color kBlue{0.27f, 0.56f, 0.96f, 1};
inline constexpr Color kBlueLip{0.16f, 0.36f, 0.72f, 1};
inline constexpr Color kPurple{0.58f, 0.36f, 0.93f, 1};
inline constexpr Color kPurpleLip{0.38f, 0.20f, 0.68f, 1};
inline constexpr Color kOrange{1.0f, 0.58f, 0.18f, 1};
inline constexpr Color kOrangeLip{0.80f, 0.38f, 0.08f, 1};
inline constexpr Color kGold{1.0f, 0.80f, 0.16f, 1};
inline constexpr Color kGoldDeep{0.86f, 0.56f, 0.06f, 1};
inline constexpr Color kRed{0.93f, 0.30f, 0.30f, 1};
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kOutline{0.08f, 0.10f, 0.20f, 0.85f};
}  // namespace palette

// An empty element (a page, a group that places its children).
engine::UiElement& Group(engine::World& world, engine::Transform* parent, const std::string& name, UiAnchor anchor,
                         Vec2 offset, Vec2 size);
// A full-screen page root.
engine::UiElement& Page(engine::World& world, const std::string& name);
// A plain image: rectangle, rounded rectangle (radius > 0) or circle.
engine::UiImage& Box(engine::World& world, engine::Transform* parent, const std::string& name, UiAnchor anchor,
                     Vec2 offset, Vec2 size, Color color, float radius = 0);
engine::UiImage& Disc(engine::World& world, engine::Transform* parent, const std::string& name, UiAnchor anchor,
                      Vec2 offset, float diameter, Color color, float ringWidth = 0);
// A rounded panel with a soft shadow under it; returns the panel (children go in it).
engine::UiImage& Panel(engine::World& world, engine::Transform* parent, const std::string& name, UiAnchor anchor,
                       Vec2 offset, Vec2 size, Color color = palette::kPanel, float radius = 40);
engine::UiText& Label(engine::World& world, engine::Transform* parent, const std::string& name,
                      const std::string& text, float fontSize, Color color, UiAnchor anchor, Vec2 offset, Vec2 size,
                      bool outline = false, engine::UiTextAlign align = engine::UiTextAlign::Centre);
// A raised button: a darker lip under a rounded face. Returns the button (the
// face); put its label and icon under it.
engine::UiButton& RaisedButton(engine::World& world, engine::Transform* parent, const std::string& name,
                               UiAnchor anchor, Vec2 offset, Vec2 size, Color face, Color lip,
                               float radius = 28);
// A dimmed backdrop over the whole screen that takes the presses under a page.
engine::UiImage& Backdrop(engine::World& world, engine::Transform* parent, float alpha = 0.5f);

// The coin counter at the top right of the shop and showcase pages: a panel
// with the coin icon and the amount, which its MoneyController keeps up to
// date.
MoneyController& CoinCounter(engine::World& world, engine::Transform* parent);

// ------------------------------------------------------------------ icons
// Each returns the icon's root element, `size` across.
engine::UiElement& CoinIcon(engine::World& world, engine::Transform* parent, UiAnchor anchor, Vec2 offset, float size);
engine::UiElement& GearIcon(engine::World& world, engine::Transform* parent, UiAnchor anchor, Vec2 offset, float size,
                            Color color, Color hole);
engine::UiElement& CharacterIcon(engine::World& world, engine::Transform* parent, UiAnchor anchor, Vec2 offset,
                                 float size, Color color);
engine::UiElement& RestartIcon(engine::World& world, engine::Transform* parent, UiAnchor anchor, Vec2 offset,
                               float size, Color color);

}  // namespace content::ui_kit
