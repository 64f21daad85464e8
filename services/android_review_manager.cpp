/*
 * Asks the review service for a ticket and then launches the review flow with it, as one coroutine
 * that polls each operation once a frame.
 */
#include "services/android_review_manager.h"

void AndroidReviewManager::Created() {
    instance = this;
    object().KeepAcrossLoads();
}

void AndroidReviewManager::RequestAReviewWindow() { StartSequence(RequestAReview()); }

engine::Sequence AndroidReviewManager::RequestAReview() {
    _reviewManager = std::make_shared<engine::ReviewClient>();
    // Each request keeps its own client: a later request replaces the field.
    std::shared_ptr<engine::ReviewClient> client = _reviewManager;
    auto requestFlowOperation = client->RequestReviewFlow();
    while (!requestFlowOperation->isDone) co_await engine::NextFrame{};
    // A failed request ends here without a launch. After a launch the ticket is dropped, whatever
    // the outcome was.
    if (requestFlowOperation->error != engine::ReviewErrorCode::NoError) co_return;

    _reviewInfo = requestFlowOperation->result;
    auto launchFlowOperation = client->LaunchReviewFlow(*requestFlowOperation->result);
    while (!launchFlowOperation->isDone) co_await engine::NextFrame{};
    _reviewInfo.reset();
}
