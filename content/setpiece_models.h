// The set pieces' models, made from primitives of our own: each part is
// painted through vertex colours and merged into as few meshes as the
// moving parts allow (a rotor turns on its own object).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/graphics/graphics.h"

namespace content::models {

// Parts merged into one mesh, each placed and painted.
class MeshBuilder {
public:
    MeshBuilder& Add(const engine::Mesh& part, engine::Vec3 at, engine::Color color,
                     engine::Quat turn = engine::Quat(1, 0, 0, 0), engine::Vec3 scale = engine::Vec3(1));
    std::shared_ptr<engine::Mesh> Build();

private:
    std::shared_ptr<engine::Mesh> mesh_ = std::make_shared<engine::Mesh>();
};

// Shows mesh on o with a plain white (vertex-coloured) material.
void ShowPainted(engine::SceneObject& o, std::shared_ptr<engine::Mesh> mesh, const std::string& name,
                 bool unlit = false, bool castShadows = true);

struct Helicopter {
    engine::SceneObject* root = nullptr;
    engine::SceneObject* spawnPoint = nullptr;  // at the open door, where boxes are placed
    engine::SceneObject* thrower = nullptr;     // with its animator
};
// Nose along +z, about 9 long; the thrower sits in the open door on the
// side `doorSide` (+1: +x, -1: -x), facing out. Rotors turn with WingRotation.
Helicopter BuildHelicopter(engine::World& world, engine::Vec3 at, float doorSide = 1);

// The thrower's animator has "Idle" and "Box Throw Dazur".
engine::SceneObject& BuildThrower(engine::World& world, engine::Transform* parent);

// A wooden crate of edge `size`.
std::shared_ptr<engine::Mesh> CrateMesh(float size);

// Flying and floating scenery by name; each faces +z.
// "plane", "balloon", "blimp", "ufo", "kite", "gem", "flag", "billboard",
// "banner" (trails behind its origin: tow it behind a plane), "crate".
const std::vector<std::string>& ModelNames();
engine::SceneObject& BuildModel(engine::World& world, const std::string& name, engine::Transform* parent = nullptr);

// A floating platform's deck of this size, striped at its edges.
std::shared_ptr<engine::Mesh> PlatformMesh(engine::Vec3 size);

// The sky picture: a 2 x 2 quad facing -z (toward a camera looking along +z)
// with a band of clouds, drawn unlit.
std::shared_ptr<engine::Mesh> SkyPlaneMesh(engine::Color top, engine::Color bottom);

}  // namespace content::models
