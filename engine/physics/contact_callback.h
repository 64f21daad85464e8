// The contact-added hook Bullet calls for every contact point it finds:
// it corrects contacts on internal edges of triangle meshes and sets each
// point's friction and bounciness from the two colliders' materials.
#pragma once

namespace engine::physics_detail {

// Contacts slower than this (m/s, sliding speed at the point) hold with
// static friction; faster ones slide with dynamic friction.
inline constexpr float kStickingSpeed = 0.05f;

void InstallContactCallback();
void UninstallContactCallback();

}  // namespace engine::physics_detail
