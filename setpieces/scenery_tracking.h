// How scenery reports what a player was shown: a design event to the first
// analytics service and, while the remote configuration is initialised, the
// same name as a named event to the second.
#pragma once

#include <string_view>

void TrackSceneryDesignEvent(std::string_view name);
// Sent only while the remote configuration is initialised; dropped otherwise.
void TrackSceneryNamedEvent(std::string_view name);
