/*
 * Publishes the hub through Instance, where the other classes find it.
 */
#include "core/events_controller.h"

void EventsController::Created() { Instance = this; }
