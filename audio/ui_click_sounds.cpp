/*
 * Hooks one click sound to the buttons found at the first frame; a button created later isn't
 * hooked.
 */
#include "audio/ui_click_sounds.h"

void UiClickSounds::FirstFrame() {
    for (const auto& o : world().ActiveScene().objects())
        for (engine::UiButton* button : o->GetComponents<engine::UiButton>()) {
            button->onPress.Add(this, &UiClickSounds::PlayClick);
            buttons_.emplace_back(button);
        }
}

void UiClickSounds::Destroyed() {
    // A button destroyed earlier gives null here and is skipped.
    for (const auto& b : buttons_)
        if (engine::UiButton* button = b.get()) button->onPress.Remove(this, &UiClickSounds::PlayClick);
}

void UiClickSounds::PlayClick() {
    if (clickAudioSource) clickAudioSource->PlayOneShot(clickSFX);
}
