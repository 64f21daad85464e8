/*
 * Records each child's offset once, then rotates those recorded values every frame, so rounding
 * errors do not build up.
 */
#include "screens/settings_button_turn.h"

#include <cmath>

void SettingsButtonTurn::FirstFrame() {
    parts_.clear();
    if (!icon) return;
    for (engine::Transform* child : icon->transform().children())
        if (auto* e = child->object().GetComponent<engine::UiElement>()) parts_.push_back({e, e->offset});
}

void SettingsButtonTurn::Frame() {
    // Degrees about z, counter-clockwise on screen.
    float radians = transform().localEulerAngles().z * 3.14159265f / 180.0f;
    // At 90 degrees c is about 0 and s is 1, so an offset of (10, 0) becomes (0, 10).
    float c = std::cos(radians), s = std::sin(radians);
    for (Part& p : parts_)
        if (p.element) p.element->offset = {p.offset.x * c - p.offset.y * s, p.offset.x * s + p.offset.y * c};
}
