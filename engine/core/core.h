// The engine core: scene objects and their lifecycle, the frame loop, timed
// sequences, delayed calls, events, time, input, randomness and the log.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/data_dir.h"
#include "engine/core/event.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/platform.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
