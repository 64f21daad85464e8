#include "setpieces/move_any_object_forward.h"

#include "setpieces/scenery_tracking.h"

void MoveAnyObjectForward::Created() {
    int r = engine::Random::Range(0, 3);
    if (r == 0) {
        if (!doNotTrackEvents) StartSequence(TrackEvent("_shown"));
    } else {
        // The sequence stops with the object, so a hidden plane reports
        // only when it is kept visible all the same.
        if (!doNotTrackEvents) StartSequence(TrackEvent("_hidden"));
        if (!isAlwaysEnabled) object().SetActive(false);
    }
}

engine::Sequence MoveAnyObjectForward::TrackEvent(std::string suffix) {
    co_await engine::Seconds{0.2f};
    std::string name = objectName + suffix;
    TrackSceneryDesignEvent(name);
    TrackSceneryNamedEvent(name);
}

void MoveAnyObjectForward::Frame() {
    float dt = engine::Time::FrameTime();
    engine::Vec3 forward = transform().forward();
    // Both in its own axes: for an object facing world z, a straight flight
    // along z with a roll about it.
    transform().Translate(transform().TransformDirection(forward * moveSpeed * dt));
    transform().Rotate(forward * rotateSpeed * dt);
}
