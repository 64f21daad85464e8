// The kinds of table a level file holds, each registered by its table name
// from its own file in content/items/: how it reads its table, how it builds
// its objects in the level's scene, and its part of the level format's
// documentation. Adding a kind is adding one file there:
//
//     namespace {
//     void Read(const toml::table& root, LevelData& level) { ... }
//     void Build(LevelBuild& b) { ... }
//     [[maybe_unused]] const bool registered = RegisterItemKind({"crate", 150, kFormat, Read, Build});
//     }
//
// A kind's data lives either in a field of LevelData (kinds that other
// tools read: obstacles, save points, ...) or in the level's item store
// under its table name (PlacedItems<T>), declared in the kind's own file.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "content/course.h"
#include "content/level_data.h"
#include "content/level_reader.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"

class SavePointsController;

namespace content {

// What a kind's builder gets: the level's world, its data and its course,
// built after the event hub, the level state, the course, the rider and the
// cameras.
struct LevelBuild {
    engine::World& world;
    const LevelData& level;
    const Course& course;
    std::shared_ptr<engine::PhysicsMaterial> slick;  // the course's frictionless material
    SavePointsController& savePoints;                // the level's, not created yet
};

struct ItemKind {
    std::string table;   // its name in the level file: [name] or [[name]]
    int order = 0;       // kinds are read and built in this order (then by name)
    std::string format;  // a commented example of its table, for the format's documentation
    void (*read)(const toml::table& root, LevelData& level) = nullptr;
    void (*build)(LevelBuild& build) = nullptr;  // null: nothing of its own in the scene
};

// Adds a kind; call it from a namespace-scope initialiser of the kind's file.
// A second kind with the same table name is a programming error and aborts.
bool RegisterItemKind(ItemKind kind);
// Every kind, in order.
const std::vector<ItemKind>& ItemKinds();
// The level format's documentation: every kind's example, in order.
std::string LevelFormat();

// The entries of kind `table` in the level's item store (created empty).
template <class T>
std::vector<T>& PlacedItems(LevelData& level, const std::string& table) {
    std::any& slot = level.items[table];
    if (!slot.has_value()) slot = std::vector<T>{};
    return std::any_cast<std::vector<T>&>(slot);
}
// The same, read-only; empty when the level has none.
template <class T>
const std::vector<T>& PlacedItems(const LevelData& level, const std::string& table) {
    static const std::vector<T> none;
    auto it = level.items.find(table);
    if (it == level.items.end() || !it->second.has_value()) return none;
    return std::any_cast<const std::vector<T>&>(it->second);
}

}  // namespace content
