// Engine services: remote configuration, the two analytics services with
// their outbox, local notifications, the in-app review service, opening
// links and device vibration.
#pragma once

#include "engine/services/analytics.h"
#include "engine/services/analytics_outbox.h"
#include "engine/services/local_notifications.h"
#include "engine/services/remote_config.h"
#include "engine/services/review.h"
#include "engine/services/url_opener.h"
#include "engine/services/vibration.h"
