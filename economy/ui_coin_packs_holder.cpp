#include "economy/ui_coin_packs_holder.h"

#include "economy/ui_coin_packs_controller.h"

void UICoinPacksHolder::Created() { Instance = this; }

void UICoinPacksHolder::PlayGetCoinAnimation(engine::Vec2 startPos) {
    // A pack whose scene object is gone is dropped from the pool on the way.
    while (!Packs.empty() && !Packs.front()) Packs.erase(Packs.begin());
    if (Packs.empty()) return;
    UICoinPacksController& pack = *Packs.front();
    pack.MoveTo(startPos);
    pack.object().SetActive(true);
    pack.PlayAnimation();
    Packs.erase(Packs.begin());
}

void UICoinPacksHolder::BackToPool(UICoinPacksController& coinPack) {
    Packs.emplace_back(&coinPack);
    coinPack.object().SetActive(false);
}
