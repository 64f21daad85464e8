// Engine services: remote configuration and the two analytics services with
// their outbox.
#pragma once

#include "engine/services/analytics.h"
#include "engine/services/analytics_outbox.h"
#include "engine/services/remote_config.h"
