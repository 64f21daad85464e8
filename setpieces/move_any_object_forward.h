// Something that flies straight ahead through the sky (a plane), shown one
// time in three, with a tracking event that says whether it was.
#pragma once

#include <string>

#include "engine/core/core.h"

class MoveAnyObjectForward : public engine::Behaviour {
public:
    float moveSpeed = 0;    // designer: units per second
    float rotateSpeed = 0;  // designer: degrees per second
    std::string objectName = "Aeroplane";  // prefix of its analytics events
    bool doNotTrackEvents = false;
    bool isAlwaysEnabled = false;

    void Created() override;
    void Frame() override;
    engine::Sequence TrackEvent(std::string suffix);
};
