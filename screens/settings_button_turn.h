// Shows the settings button's quarter turn: the UI draws its shapes upright,
// so this turns the offsets of the icon's parts (a gear's teeth) about the
// icon's centre by the object's own z rotation, every frame.
#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class SettingsButtonTurn : public engine::Behaviour {
public:
    engine::Ref<engine::UiElement> icon;  // its child elements turn

    void FirstFrame() override;
    void Frame() override;

private:
    struct Part {
        engine::Ref<engine::UiElement> element;
        engine::Vec2 offset;  // at no turn
    };
    std::vector<Part> parts_;
};
