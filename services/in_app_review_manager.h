// The entry point the screens call to ask the player for a review: it runs
// the review request of AndroidReviewManager, hosted by that object.
// Callers test that `instance` exists first.
#pragma once

#include "engine/core/core.h"

class InAppReviewManager : public engine::Behaviour {
public:
    static inline engine::Ref<InAppReviewManager> instance;

    void Created() override;

    // Starts AndroidReviewManager's RequestAReview as a timed sequence on
    // its object.
    void ShowInAppReviewPopUp();
};
