/*
 * Turns the object by axis times speed times frame time, so the rate does not depend on the frame
 * rate.
 */
#include "setpieces/wing_rotation.h"

void WingRotation::Frame() { transform().Rotate(rotationAxis * rotationSpeed * engine::Time::FrameTime()); }
