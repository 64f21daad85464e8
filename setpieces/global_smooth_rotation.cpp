/*
 * Adds a small turn each frame, scaled by the frame time so that the speed doesn't depend on the
 * frame rate.
 */
#include "setpieces/global_smooth_rotation.h"

void GlobalSmoothRotation::Frame() {
    float degrees = 50 * engine::Time::FrameTime();
    // The new turn stands on the left of the product, so it acts about the world's vertical even
    // when the object is tilted.
    transform().SetRotation(engine::rotation::AngleAxis(degrees, engine::vec3::up) * transform().rotation());
}
