/*
 * Each physics step casts a ray down from the aim point, eases a stored height toward what it
 * hits, clamps that height around the hip and moves the point there.
 */
#include "camera/camera_aim_target.h"

#include "core/hip_follower.h"
#include "engine/physics/physics.h"

void CameraAimTarget::FirstFrame() {
    if (HipFollower* follower = HipFollower::instance.get()) target = follower->transform();
    // Detached, so that no parent's motion carries the aim point between steps.
    transform().SetParent(nullptr, true);
}

void CameraAimTarget::PhysicsStep() {
    if (!target) return;
    float dt = engine::Time::FixedStep();
    engine::RaycastHit hit;
    if (engine::PhysicsWorld::Current().Raycast(transform().position(), engine::vec3::down, raycastlength, layerMask,
                                                &hit)) {
        hitpoint += (hit.point.y + groundOffset - hitpoint) * engine::Clamp01(lookUpLerpTime);
        elapsedTime = 0;
    } else {
        elapsedTime += dt;
        if (elapsedTime >= groundlookIgnoreTime)
            hitpoint += (target->position().y - 5 - hitpoint) * engine::Clamp01(groundlookLerpTime);
    }
    engine::Vec3 t = target->position();
    // With the hip at y = 10 and upperOffsetLimit 1, hitpoint stays within 5 to 11.
    if (hitpoint < t.y - 5)
        hitpoint = t.y - 5;
    else if (hitpoint > t.y + upperOffsetLimit)
        hitpoint = t.y + upperOffsetLimit;
    transform().SetPosition({t.x, hitpoint, t.z + hipOffset});
}
