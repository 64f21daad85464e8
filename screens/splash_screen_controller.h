// The boot screen. When created it wipes the stored progress on a first run,
// starts the first analytics service (on iOS after the tracking-permission
// request) and picks a tip. From its first frame a loading bar fills for
// waitTime seconds under four changing status texts; on the frame after the
// bar is full it loads the level the player last reached.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class SplashScreenController : public engine::Behaviour {
public:
    std::int32_t reservedLevelCount = 13;  // build index of the first regular level, wrap target
    engine::Ref<engine::UiImage> loadingBar;
    engine::Ref<engine::UiText> loadingBarText;
    engine::Ref<engine::UiText> tipText;
    float waitTime = 2;  // seconds the bar takes to fill
    std::vector<std::string> randomTips;
    bool isLoadingNextLevelEnabled = false;  // the bar is full; the level may be loaded

    static constexpr const char* kLoadingTexts[4] = {"Loading configurations..", "Preparing Ragdolls..",
                                                      "Almost Ready!", "Please Wait.."};

    void Created() override;
    void FirstFrame() override;
    void Frame() override;

    // Stores the wrap target and loads the current level. Run once per boot.
    void LoadCurrentLevel();

    // The moment of the first run as stored in "MysteryLevel1": the count of
    // 100-nanosecond ticks since 0001-01-01 00:00:00 UTC with bit 62 set (the
    // UTC flag), as decimal text.
    static std::string FirstRunMoment(engine::UtcTime now);

    // Draws i among the tips: tip 0 and an empty list show no tip, any other
    // shows "Tip : " and the tip. Run when created.
    void PickTip();

private:
    void WipeProgressOnFirstRun();
    void StartAnalytics();
    void InitializeAnalytics();
    void MarkBarFull() { isLoadingNextLevelEnabled = true; }
    engine::Sequence ShowLoadingTexts();
};
