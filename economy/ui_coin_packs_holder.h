// The pool of coin packs of a level scene: small groups of coin images that
// burst where coins were won and fly to the money counter. When every pack
// is busy, further animations are skipped (the balance still changes).
#pragma once

#include <vector>

#include "engine/core/core.h"

class UICoinPacksController;

class UICoinPacksHolder : public engine::Behaviour {
public:
    // The holder of the current scene; set when it is created.
    static inline engine::Ref<UICoinPacksHolder> Instance;

    std::vector<engine::Ref<UICoinPacksController>> Packs;  // the idle packs

    void Created() override;

    // Plays the first idle pack at startPos (screen pixels from the
    // bottom-left); nothing happens when none is idle.
    void PlayGetCoinAnimation(engine::Vec2 startPos);
    // Puts coinPack back at the end of the pool and hides it.
    void BackToPool(UICoinPacksController& coinPack);
};
