/*
 * Schedules a single call at the first frame, which enables the referenced component after
 * activationDelay seconds.
 */
#include "setpieces/secondary_motion_activator.h"

void SecondaryMotionActivator::FirstFrame() {
    CallAfter(activationDelay, &SecondaryMotionActivator::EnableSecondaryMotion);
}

void SecondaryMotionActivator::EnableSecondaryMotion() {
    if (secondaryMotion) secondaryMotion->SetEnabled(true);
}
