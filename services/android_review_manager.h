// Runs the in-app review request: asks the review service for a review flow
// and, when that succeeds, launches it with the ticket it gave. Kept across
// scene loads; every request makes its own client, and a later request
// overwrites the fields of an earlier one still running.
#pragma once

#include <memory>
#include <optional>

#include "engine/core/core.h"
#include "engine/services/services.h"

class AndroidReviewManager : public engine::Behaviour {
public:
    static inline engine::Ref<AndroidReviewManager> instance;

    std::shared_ptr<engine::ReviewClient> _reviewManager;  // new for every request
    std::optional<engine::ReviewTicket> _reviewInfo;       // empty between requests

    void Created() override;

    // Starts RequestAReview as a timed sequence on this object.
    void RequestAReviewWindow();
    // The review request sequence.
    engine::Sequence RequestAReview();
};
