// The shop button's icon on the level screen. At its first frame it hides
// its own object and lights the indicator (a separate object over the shop
// button, so the button itself stays pressable) when the balance reaches the
// lowest price the shop last saw for a locked character.
#pragma once

#include <cstdint>

#include "engine/core/core.h"

class ShopIcon : public engine::Behaviour {
public:
    static inline engine::Ref<ShopIcon> instance;

    engine::Ref<engine::SceneObject> shopIconObject;  // the icon graphic
    engine::Ref<engine::SceneObject> indicator;       // the "you can afford one" marker
    std::int32_t shopbutton_grace_level = 2;          // copied from the remote settings; no rule uses it

    void Created() override;
    void FirstFrame() override;

    void EnableShopIcon();
    void DisableShopIcon();
};
