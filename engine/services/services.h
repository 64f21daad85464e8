// Engine services: remote configuration (more services join here).
#pragma once

#include "engine/services/remote_config.h"
