// The models of the worlds' scenery and obstacles, made of coloured boxes,
// columns and cones. Each model is built once per run and shared, so all its
// copies go to the renderer as one instanced batch. Models stand on y = 0 and
// are centred on x and z.
#pragma once

#include <memory>
#include <string>

#include "engine/graphics/graphics.h"

namespace content::models {

inline constexpr int kBuildingVariants = 8;
// A building's walls and roof; its road side faces -x. Tinted by its material.
std::shared_ptr<engine::Mesh> Building(int variant);
// The same building's windows, some lit and some dark: drawn unlit so they glow.
std::shared_ptr<engine::Mesh> BuildingWindows(int variant);
engine::Vec3 BuildingSize(int variant);  // x deep, y tall, z along the street

std::shared_ptr<engine::Mesh> StreetLamp();       // arm reaching toward -x
std::shared_ptr<engine::Mesh> StreetLampGlow();   // the lamp's light, unlit
std::shared_ptr<engine::Mesh> ParkedCar();        // along z, body tinted by its material
std::shared_ptr<engine::Mesh> TrafficLight();
inline constexpr int kCactusVariants = 3;
std::shared_ptr<engine::Mesh> Cactus(int variant);
inline constexpr int kRockVariants = 3;
std::shared_ptr<engine::Mesh> Rock(int variant);
std::shared_ptr<engine::Mesh> PetrolStation();   // forecourt toward -x
inline constexpr int kTreeVariants = 3;
std::shared_ptr<engine::Mesh> Tree(int variant);
// The same tree with about two thirds of its triangles, for afar.
std::shared_ptr<engine::Mesh> DistantTree(int variant);
std::shared_ptr<engine::Mesh> WindmillTower();
std::shared_ptr<engine::Mesh> WindmillSails();   // in the x-y plane, turning about z
std::shared_ptr<engine::Mesh> HayStack();

// An obstacle of `shape` filling a box of `size` centred on the origin.
std::shared_ptr<engine::Mesh> Obstacle(const std::string& shape, engine::Vec3 size, int variant);

}  // namespace content::models
