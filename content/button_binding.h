// A button handler that takes an argument (the shop's entry index, a mystery
// level's position or build index): the button presses this behaviour's
// Invoke, which calls the bound operation with its argument.
#pragma once

#include <functional>
#include <string>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace content {

class ButtonBinding : public engine::Behaviour {
public:
    std::function<void()> action;
    void Invoke() {
        if (action) action();
    }
};

// Binds button to operation(argument) of target; the button's handler name
// reads like the call, "PurchaseCharacter(2)", for scripts to press it by.
template <class T>
void BindWithArgument(engine::UiButton& button, T& target, void (T::*operation)(int), int argument,
                      const std::string& name) {
    auto& binding = button.object().AddComponent<ButtonBinding>();
    engine::Ref<T> ref(target);
    binding.action = [ref, operation, argument] {
        if (T* t = ref.get()) (t->*operation)(argument);
    };
    button.SetOnPress(&binding, &ButtonBinding::Invoke, name + "(" + std::to_string(argument) + ")");
}

}  // namespace content

namespace content {

// A raised button that is one object: the button is the darker lip and its
// face is a child drawn over it, so hiding or showing the button object
// hides or shows all of it (the showcase and the shop switch buttons on and
// off by rule). Put labels and icons under the returned face.
struct SolidButton {
    engine::UiButton* button;
    engine::UiImage* face;
};
SolidButton MakeSolidButton(engine::World& world, engine::Transform* parent, const std::string& name,
                            engine::UiAnchor anchor, engine::Vec2 offset, engine::Vec2 size, engine::Color face,
                            engine::Color lip, float radius = 24);

}  // namespace content
