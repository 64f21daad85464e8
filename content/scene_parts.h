// Small helpers the level's builders share: a named colour material, a mesh
// shown on an object, an object standing on the course, trigger zones and
// the coloured plates that show them.
#pragma once

#include <memory>
#include <string>

#include "content/course.h"
#include "content/level_data.h"
#include "engine/core/core.h"
#include "engine/graphics/graphics.h"

namespace content {

std::shared_ptr<engine::Material> Paint(engine::Color c, const std::string& name, const std::string& label = "");
void Show(engine::SceneObject& o, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material);
// An object standing on the course at (x, z), turned to the surface.
engine::SceneObject& Place(engine::World& w, const Course& course, const std::string& name, const Box& b);
// A trigger volume tall enough that the rider's root and body pass through it.
engine::SceneObject& Zone(engine::World& w, const Course& course, const std::string& name, const Box& b,
                          float minHeight);
// A thin coloured plate on the ground, the visible part of a zone.
void Plate(engine::World& w, engine::SceneObject& zone, const Box& b, float zoneHeight, engine::Color c,
           const char* name);

}  // namespace content
