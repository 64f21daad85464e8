// The level's state: whether this is a mystery level and whether the level
// has ended (won or lost). Listens to the hub's win and lose events.
#pragma once

#include "engine/core/core.h"

class GameManager : public engine::Behaviour {
public:
    // The level's state holder; set when the object is created.
    static inline engine::Ref<GameManager> Instance;

    bool isMysteryLevel = false;  // designer: true in the scenes of mystery levels
    bool isGameEnd = false;       // the level has been won or lost

    void Created() override;
    void FirstFrame() override;
    void Destroyed() override;

    // Handler of OnWinGame and OnLooseGame.
    void OnGameEnd();
};
