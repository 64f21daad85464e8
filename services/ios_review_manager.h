// The iOS side of the review prompts: a placeholder without behaviour (the
// requests go through AndroidReviewManager on every platform).
#pragma once

#include "engine/core/core.h"

class IOSReviewManager : public engine::Behaviour {
public:
    static inline engine::Ref<IOSReviewManager> instance;

    void Created() override { instance = this; }
};
