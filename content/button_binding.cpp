/*
 * Builds a two-layer button in which the pressable element is the lip and the face is only an
 * image on top of it.
 */
#include "content/button_binding.h"

namespace content {

SolidButton MakeSolidButton(engine::World& world, engine::Transform* parent, const std::string& name,
                            engine::UiAnchor anchor, engine::Vec2 offset, engine::Vec2 size, engine::Color face,
                            engine::Color lip, float radius) {
    engine::SceneObject& o = world.CreateObject(name, parent);
    auto& button = o.AddComponent<engine::UiButton>();
    button.anchor = anchor;
    // For a centred anchor, 8 more height and a shift of 4 down keep the top edge in place and
    // show 8 units of lip below the face.
    button.offset = offset + engine::Vec2(0, -4);
    button.size = size + engine::Vec2(0, 8);
    button.color = lip;
    button.shape = engine::UiShape::RoundedRectangle;
    button.cornerRadius = radius;
    engine::SceneObject& f = world.CreateObject(name + "Face", &o.transform());
    auto& image = f.AddComponent<engine::UiImage>();
    image.anchor = engine::UiAnchor::Top;
    image.size = size;
    image.color = face;
    image.shape = engine::UiShape::RoundedRectangle;
    image.cornerRadius = radius;
    return {&button, &image};
}

}  // namespace content
