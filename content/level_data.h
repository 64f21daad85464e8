// A level as the designer writes it (levels/*.toml): the course segments and
// the items placed along it, with their tuning values. Positions along the
// course are world z (the course runs along +z) and world x (sideways); the
// height of an item comes from the course surface under it.
#pragma once

#include <any>
#include <map>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace content {

enum class Vehicle { SkateBoard = 0, RollerSkate = 1, Bicycle = 2 };

struct Segment {
    float length = 20;  // world units along z, > 0
    float slope = 10;   // degrees downhill, (-60, 60)
    float bank = 0;     // degrees of roll, (-45, 45); positive lowers the right side
    float width = 12;   // world units, > 0
    bool gap = false;   // no ground under this segment
};

struct Box {
    float z = 0, x = 0;                // centre on the course, world units
    engine::Vec3 size{1, 1, 1};        // world units
    float lift = 0;                    // extra height above the surface, world units
};

struct Obstacle : Box {
    bool physics = true;     // starts to tumble when hit
    bool resetOnRespawn = true;
    bool hasBody = true;     // a kinematic body of its own
    float mass = 30;         // kg
    std::string shape = "box";  // box | cylinder | barrier | crate | car | barrel | rock | log | hay_bale
};

struct SavePointData : Box {
    int id = 0;
    float spawnZ = 0, spawnX = 0;  // where a respawn places the rider
};

struct SpeedPad : Box {
    float speed = 1.5f;
    float drag = 0.4f;
    float dragDuration = 1.5f;   // seconds
    float effectDuration = 2.0f; // seconds
    bool alwaysEnabled = false;
    bool noFx = false;
};

struct Pane {
    float z = 0;                  // world z of the pane, past the finish obstacle
    float height = 2;             // centre above the finish floor, world units
    float width = 10, tall = 6;   // world units
    float multiplier = 1;
    float health = 0;
    int partsX = 5, partsY = 5;
    bool displayGlassBreaking = true;
    float destroyPhysicsTime = 5;    // seconds
    float destroySplintersTime = 0;  // seconds
};

struct Cube : Box {
    float multiplier = 1;  // read for older level files; a cube pays no multiplier and shows none
};

// A course coin (or a row of them, made by the reader from count and spacing).
struct CoinData {
    float z = 0, x = 0;  // world units
    float lift = 1;      // height of its centre above the surface, world units
    int value = 1;       // coins added when collected
    float spin = 180;    // degrees per second
};

struct Rider {
    Vehicle vehicle = Vehicle::SkateBoard;
    float startZ = 3;
    float minX = -5, maxX = 5;
    float speed = 10;
    float throwMin = 6, throwMax = 9;     // N·s
    float graceDuration = 1.5f;           // seconds
    float gracePush = 300;                // N
    float danceOffset = 0;                // world units
    engine::Vec3 cameraOffset{0, 0, 0};   // world units
    float flipTime = 1;                   // seconds
    std::vector<engine::Keyframe> flipCurve;  // empty: an ease-in-out from 0 to 1
    float looseTimer = 0.1f;              // seconds
    int maxValidRespawn = 2;
    float mass = 70;                      // kg of the root body
};

struct Friction {
    float initial = 0.4f;
    float onVehicle = 0.02f;
    float onRagdoll = 0.9f;
    float onGameEnding = 0.4f;
};

struct Alignment {
    float lerpDampTime = 0.5f;
    float minDistance = 0.1f;  // world units, must differ from maxDistance
    float maxDistance = 3.0f;
    float raycastLength = 100;
    float bicycleRaycastLength = 5;
};

struct Finish {
    bool present = false;
    float z = 0;                  // world z of the finish obstacle
    engine::Vec3 size{10, 3, 1};
    float floorLength = 60;       // world units of flat landing field behind it
    float floorDrop = 4;          // how far the landing field lies below the finish, world units
};

// The world a level lies in: its scenery, sky, fog and light.
enum class WorldKind { City = 0, Desert = 1, Hills = 2 };

struct WorldSetting {
    bool present = false;  // a level without [world] rides on a bare course
    WorldKind kind = WorldKind::City;
    int seed = 1;          // varies the generated scenery
    float density = 1;     // share of the usual amount of generated scenery, [0, 2]
};

// A landmark placed by the designer, on top of the scenery the world makes
// by itself: crossing, bridge, petrol_station, canyon_wall, windmill, river,
// or one more of a world's props (building, lamp, parked_car, cactus, rock,
// tree, fence).
struct SceneryItem {
    std::string kind;
    float z = 0;       // world z
    float x = 0;       // across; 0 puts a side item on `side`
    int side = 1;      // 1 right of the course, -1 left
    float length = 0;  // along z for long items (canyon wall, fence), world units
    float scale = 1;
    int line = 0;      // where it stands in the file, for errors
};

struct LevelData {
    std::string file;  // the file it was read from
    std::string name;
    Rider rider;
    Friction friction;
    Alignment alignment;
    std::vector<Segment> segments;
    std::vector<Obstacle> obstacles;
    std::vector<Box> deadZones;
    std::vector<SavePointData> savePoints;
    std::vector<SpeedPad> speedPads;
    std::vector<Box> slowPatches;
    Finish finish;
    std::vector<Pane> panes;
    std::vector<Cube> cubes;
    std::vector<CoinData> coins;
    // Every other kind's entries by table name, each a std::vector of the
    // kind's own type (see PlacedItems in content/level_items.h).
    std::map<std::string, std::any> items;
    WorldSetting world;
    std::vector<SceneryItem> scenery;
};

// A level file that cannot be used: which file, which line, and why.
struct LevelError {
    std::string file;
    int line = 0;  // 0 when the fault is not tied to a line
    std::string reason;
    std::string Describe() const;  // "FILE:LINE: REASON"
};

}  // namespace content
