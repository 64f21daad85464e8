// The mystery levels button's icon on the level screens, with its attention
// badge. At its first frame the icon hides its own object on levels 1 and 2
// (the button itself, a separate object, stays), and the badge greets the
// player on level 3 and later reminds them while they are behind on
// unlocking: from level 10 with none unlocked, from 20 with fewer than two,
// from 30 with fewer than three.
#pragma once

#include <cstdint>

#include "engine/core/core.h"

class MysteryLevelButtonIcon : public engine::Behaviour {
public:
    static inline engine::Ref<MysteryLevelButtonIcon> instance;

    engine::Ref<engine::SceneObject> mysteryLevelIconObject;  // the icon's graphic
    engine::Ref<engine::SceneObject> indicator;               // the attention badge
    std::int32_t mysterylevelsbutton_grace_level = 3;         // copied from the remote settings

    void Created() override;
    void FirstFrame() override;

    void CheckIfPlayerCanUnlockMysteryLevels();
    void EnableShopIcon();
    void DisableShopIcon();
};
