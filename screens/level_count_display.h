// The level-number banner of a level: it pops in when the ride starts ("Level"
// and the number, or the mystery level's name) and shrinks away after a win.
#pragma once

#include <string>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class LevelCountDisplay : public engine::Behaviour {
public:
    engine::Ref<engine::UiText> levelCountText;  // the banner; laid out at scale 0
    std::string levelName;                       // the banner's text in a mystery level

    void Enabled() override;
    void Disabled() override;

    void EnableLevelCountDisplay();
    void DisableLevelCountDisplay();

private:
    void ScaleTo(float scale, float duration, float delay);
};
