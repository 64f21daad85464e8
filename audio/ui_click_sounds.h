// Every button of the scene clicks when pressed: at its first frame this
// adds its PlayClick to the press event of each button the scene holds
// (shown or not), and takes it off again when destroyed.
#pragma once

#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

class UiClickSounds : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> clickAudioSource;
    engine::ClipRef clickSFX;

    void FirstFrame() override;
    void Destroyed() override;
    void PlayClick();

private:
    std::vector<engine::Ref<engine::UiButton>> buttons_;
};
