// A thin bar at the top of the in-level view that fills as the rider comes
// down the course, between the current and the next level number.
#pragma once

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class CourseProgressBar : public engine::Behaviour {
public:
    engine::Ref<engine::UiImage> fill;  // a horizontal fill
    engine::Ref<engine::UiText> currentLevelLabel;
    engine::Ref<engine::UiText> nextLevelLabel;
    float startZ = 0;   // world z where the course starts
    float finishZ = 1;  // world z of the finish

    void FirstFrame() override;
    void Frame() override;
};
