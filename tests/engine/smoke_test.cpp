/*
 * Builds a world and runs one frame, without checking any result.
 */
#include <gtest/gtest.h>
#include "engine/core/core.h"
TEST(Smoke, Builds) { engine::World w; w.Frame(); }
