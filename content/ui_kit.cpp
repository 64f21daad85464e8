/*
 * Assembles the screens' widgets out of scene objects. Make creates one object, adds its element
 * component and places it; the other builders reach it directly or through Group, Box, Disc and
 * Panel, and hang the parts of a compound widget under one root so they move together. Later parts
 * draw over earlier ones, so the order of calls inside a builder is part of the picture. No state
 * is kept here: what comes back is a reference to a component on an object in the world.
 */
#include "content/ui_kit.h"

#include <cmath>

#include "economy/money_controller.h"

namespace content::ui_kit {

namespace {

// T must have anchor, offset and size, as the UI elements used here do. The rest of T keeps its
// defaults, so each builder sets only what differs.
template <class T>
T& Make(engine::World& world, engine::Transform* parent, const std::string& name, UiAnchor anchor, Vec2 offset,
        Vec2 size) {
    engine::SceneObject& o = world.CreateObject(name, parent);
    T& e = o.AddComponent<T>();
    e.anchor = anchor;
    e.offset = offset;
    e.size = size;
    return e;
}

}  // namespace

engine::UiElement& Group(engine::World& world, engine::Transform* parent, const std::string& name, UiAnchor anchor,
                         Vec2 offset, Vec2 size) {
    return Make<engine::UiElement>(world, parent, name, anchor, offset, size);
}

// With no parent the page is a root object; Stretch with zero offset and size makes it fill the
// screen.
engine::UiElement& Page(engine::World& world, const std::string& name) {
    return Group(world, nullptr, name, UiAnchor::Stretch, {0, 0}, {0, 0});
}

engine::UiImage& Box(engine::World& world, engine::Transform* parent, const std::string& name, UiAnchor anchor,
                     Vec2 offset, Vec2 size, Color color, float radius) {
    auto& image = Make<engine::UiImage>(world, parent, name, anchor, offset, size);
    image.color = color;
    // A radius of 0 leaves the image's default shape alone.
    if (radius > 0) {
        image.shape = engine::UiShape::RoundedRectangle;
        image.cornerRadius = radius;
    }
    return image;
}

engine::UiImage& Disc(engine::World& world, engine::Transform* parent, const std::string& name, UiAnchor anchor,
                      Vec2 offset, float diameter, Color color, float ringWidth) {
    auto& image = Make<engine::UiImage>(world, parent, name, anchor, offset, {diameter, diameter});
    image.color = color;
    image.shape = engine::UiShape::Circle;
    // A width of 0 gives a filled disc; a positive one leaves only a band of that width.
    image.ringWidth = ringWidth;
    return image;
}

engine::UiImage& Panel(engine::World& world, engine::Transform* parent, const std::string& name, UiAnchor anchor,
                       Vec2 offset, Vec2 size, Color color, float radius) {
    // The shadow first, so the panel draws over it; the panel is its child and
    // sits a little above it.
    engine::UiImage& shadow = Box(world, parent, name + "Shadow", anchor, offset + Vec2(0, -10), size + Vec2(8, 8),
                                  palette::kShadow, radius + 4);
    // The +10 cancels the shadow's -10, so only the shadow looks shifted down. The shadow is 8
    // larger each way, 4 per side, which is why its radius grows by 4 too. The returned panel is
    // the child: moving or hiding it leaves the shadow where it was.
    return Box(world, &shadow.transform(), name, UiAnchor::Centre, {0, 10}, size, color, radius);
}

engine::UiText& Label(engine::World& world, engine::Transform* parent, const std::string& name,
                      const std::string& text, float fontSize, Color color, UiAnchor anchor, Vec2 offset, Vec2 size,
                      bool outline, engine::UiTextAlign align) {
    auto& label = Make<engine::UiText>(world, parent, name, anchor, offset, size);
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.align = align;
    label.outline = outline;
    label.outlineColor = palette::kOutline;
    // The outline is 6% of the font size but at least 2: size 50 gives 3, while size 20 would give
    // 1.2 and gets 2.
    label.outlineWidth = std::max(2.0f, fontSize * 0.06f);
    return label;
}

engine::UiButton& RaisedButton(engine::World& world, engine::Transform* parent, const std::string& name,
                               UiAnchor anchor, Vec2 offset, Vec2 size, Color face, Color lip, float radius) {
    // The lip is the button's parent so that a press anywhere on the face is
    // the button's, and the face (the button) dims as one when held.
    engine::UiImage& base = Box(world, parent, name + "Lip", anchor, offset + Vec2(0, -4), size + Vec2(0, 8), lip, radius);
    // The lip is 8 taller than the face and the face sits at its top, so 8 units show below. With
    // a centred button 80 high, the lip spans -48 to 40 and the face -40 to 40, exactly where the
    // caller asked.
    auto& button = Make<engine::UiButton>(world, &base.transform(), name, UiAnchor::Top, {0, 0}, size);
    button.color = face;
    button.shape = engine::UiShape::RoundedRectangle;
    // The highlight below is narrower than the face by two radii to stay clear of the round
    // corners, so size.x must exceed 2 * radius.
    button.cornerRadius = radius;
    // A soft highlight along the top of the face.
    Box(world, &button.transform(), name + "Shine", UiAnchor::Top, {0, -6}, {size.x - 2 * radius, size.y * 0.22f},
        {1, 1, 1, 0.22f}, size.y * 0.11f);
    return button;
}

engine::UiImage& Backdrop(engine::World& world, engine::Transform* parent, float alpha) {
    engine::UiImage& dim = Box(world, parent, "Backdrop", UiAnchor::Stretch, {0, 0}, {0, 0}, {0.02f, 0.03f, 0.10f, alpha});
    // Without this, presses would reach the elements under the dimmed area. Build the backdrop
    // before the page's own content, which has to draw over it.
    dim.catchesPresses = true;
    return dim;
}

engine::UiElement& CoinIcon(engine::World& world, engine::Transform* parent, UiAnchor anchor, Vec2 offset, float size) {
    // The rim is the root and the full size. The other parts sit 4% higher, so at size 100 the rim
    // shows 1 unit above the face and 9 below, like a thick edge.
    engine::UiImage& rim = Disc(world, parent, "CoinIcon", anchor, offset, size, palette::kGoldDeep);
    Disc(world, &rim.transform(), "CoinFace", UiAnchor::Centre, {0, size * 0.04f}, size * 0.9f, palette::kGold);
    Disc(world, &rim.transform(), "CoinRing", UiAnchor::Centre, {0, size * 0.04f}, size * 0.62f, palette::kGoldDeep,
         size * 0.07f);
    Box(world, &rim.transform(), "CoinMark", UiAnchor::Centre, {0, size * 0.04f}, {size * 0.14f, size * 0.34f},
        palette::kGoldDeep, size * 0.07f);
    Disc(world, &rim.transform(), "CoinGlint", UiAnchor::Centre, {-size * 0.2f, size * 0.24f}, size * 0.16f,
         {1, 1, 1, 0.7f});
    return rim;
}

engine::UiElement& GearIcon(engine::World& world, engine::Transform* parent, UiAnchor anchor, Vec2 offset, float size,
                            Color color, Color hole) {
    engine::UiElement& root = Group(world, parent, "GearIcon", anchor, offset, {size, size});
    // Eight teeth round a wheel, and the hole in the middle.
    for (int i = 0; i < 8; ++i) {
        // Steps of 45 degrees. Tooth centres lie at 0.36 of the size with a radius of 0.13, so
        // they reach 0.49 and stay inside the icon's box.
        float a = static_cast<float>(i) * 3.14159265f / 4;
        Vec2 at(std::cos(a) * size * 0.36f, std::sin(a) * size * 0.36f);
        Disc(world, &root.transform(), "GearTooth", UiAnchor::Centre, at, size * 0.26f, color);
    }
    Disc(world, &root.transform(), "GearWheel", UiAnchor::Centre, {0, 0}, size * 0.74f, color);
    // The hole is painted over the wheel, not cut out, so its colour has to match whatever lies
    // behind the icon.
    Disc(world, &root.transform(), "GearHole", UiAnchor::Centre, {0, 0}, size * 0.30f, hole);
    return root;
}

engine::UiElement& CharacterIcon(engine::World& world, engine::Transform* parent, UiAnchor anchor, Vec2 offset,
                                 float size, Color color) {
    engine::UiElement& root = Group(world, parent, "CharacterIcon", anchor, offset, {size, size});
    // At size 100 the head spans 2 to 42 above the centre and the body 5 to 47 below it, leaving a
    // gap of 7 as the neck.
    Disc(world, &root.transform(), "Head", UiAnchor::Centre, {0, size * 0.22f}, size * 0.40f, color);
    Box(world, &root.transform(), "Body", UiAnchor::Centre, {0, -size * 0.26f}, {size * 0.78f, size * 0.42f}, color,
        size * 0.2f);
    return root;
}

engine::UiElement& RestartIcon(engine::World& world, engine::Transform* parent, UiAnchor anchor, Vec2 offset,
                               float size, Color color) {
    engine::UiElement& root = Group(world, parent, "RestartIcon", anchor, offset, {size, size});
    // Three quarters of a ring, clockwise from straight up, with a head at its end.
    engine::UiImage& ring = Disc(world, &root.transform(), "Arc", UiAnchor::Centre, {0, 0}, size * 0.8f, color,
                                 size * 0.14f);
    ring.fillMethod = engine::UiFill::Radial;
    // The same 0.78 stands in the angle below; change both together or the head leaves the arc's
    // end.
    ring.fillAmount = 0.78f;
    float a = 3.14159265f * 0.5f - 0.78f * 2 * 3.14159265f;  // the arc's end, counted anticlockwise from +x
    // The middle of the band: outer radius 0.40 less half the width of 0.14. The angle comes to
    // about -191 degrees, so the head sits at the left, slightly above the centre.
    float r = size * 0.33f;
    Disc(world, &root.transform(), "ArrowHead", UiAnchor::Centre, {std::cos(a) * r, std::sin(a) * r}, size * 0.28f,
         color);
    return root;
}

MoneyController& CoinCounter(engine::World& world, engine::Transform* parent) {
    engine::UiImage& counter =
        Panel(world, parent, "CoinCounter", UiAnchor::TopRight, {-24, -34}, {170, 70}, {0.18f, 0.14f, 0.36f, 0.85f}, 35);
    CoinIcon(world, &counter.transform(), UiAnchor::Left, {10, 0}, 54);
    engine::UiText& amount = Label(world, &counter.transform(), "CoinAmount", "0", 36, palette::kWhite,
                                   UiAnchor::Right, {-18, 0}, {100, 50}, true, engine::UiTextAlign::Right);
    // The controller lives on the panel's own object and is handed both the text to write and the
    // panel as the coins' target.
    auto& money = counter.object().AddComponent<MoneyController>();
    money.MoneyDisplayerText = amount;
    money.CoinsTargetPosition = counter;
    return money;
}

}  // namespace content::ui_kit
