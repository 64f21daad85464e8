// Stands in for the character shop and the mystery levels showcase until
// they are built: a page with a title and a close button that returns to the
// current regular level (the stored "level").
#pragma once

#include "engine/core/core.h"

class PlaceholderSceneController : public engine::Behaviour {
public:
    void CloseShop();
    void CloseMysteryLevelShowcaseScene();

private:
    void LoadCurrentLevel();
};
