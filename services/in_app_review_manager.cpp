#include "services/in_app_review_manager.h"

#include "services/android_review_manager.h"

void InAppReviewManager::Created() { instance = this; }

void InAppReviewManager::ShowInAppReviewPopUp() {
    // AndroidReviewManager is made with this one; without it there is no one
    // to host the request.
    AndroidReviewManager* manager = AndroidReviewManager::instance.get();
    if (!manager) return;
    manager->StartSequence(manager->RequestAReview());
}
