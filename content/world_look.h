// How each world looks: its sky, fog, sun, road paint and ground colours.
#pragma once

#include <optional>
#include <string>

#include "content/level_data.h"
#include "engine/math/math.h"

namespace content {

struct WorldLook {
    const char* name;  // as written in [world] theme
    engine::Color skyTop, skyHorizon, fog;
    float fogStart, fogEnd;  // world units from the camera
    engine::Color sun;
    float sunIntensity;
    engine::Color ambient;
    engine::Vec3 sunEuler;  // degrees: the sun's direction
    engine::Color asphalt, stripe, kerb;  // the course's paint
    engine::Color verge, ground, groundFar;  // beside the course, near to far
};

const WorldLook& LookOf(WorldKind kind);
// The world named in a level file; empty for an unknown name.
std::optional<WorldKind> WorldNamed(const std::string& name);
const char* WorldName(WorldKind kind);

}  // namespace content
