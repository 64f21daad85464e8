#include "engine/ui/ui.h"

namespace engine {

namespace {

constexpr float kDimmedShade = 0.55f;  // not interactable
constexpr float kHeldShade = 0.8f;     // under a finger

}  // namespace

void UiButton::Press() {
    if (interactable) onPress.Raise();
}

float UiButton::Shade() const {
    if (!interactable) return kDimmedShade;
    return held_ ? kHeldShade : 1.0f;
}

}  // namespace engine
