/*
 * Turns variants, shape names and sizes into coloured meshes and keeps each finished mesh in a
 * function-local static, so a repeat call returns the same pointer. Models without parameters are
 * built by a lambda on the first call; those with a variant go through Cached and a map of their
 * own. Building and BuildingWindows both measure from BuildingSize, and StreetLamp and
 * StreetLampGlow share one origin, so each pair must be placed with the same transform. Editing a
 * returned mesh would change every copy of that model. The maps have no lock, so calls that may
 * fill one must not overlap across threads.
 */
#include "content/scenery_models.h"

#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "content/mesh_builder.h"

namespace content::models {

using engine::Color;
using engine::Quat;
using engine::Vec3;

namespace {

// A small fixed hash: the same model on every run and every machine.
float Hash(int a, int b, int c = 0) {
    // Unsigned products wrap round by definition; the same overflow in int would be undefined
    // behaviour.
    std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u ^
                      static_cast<std::uint32_t>(c) * 83492791u;
    // The result uses only the low 16 bits, so the shifts fold the high bits down into them.
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Both ends are included: 0xffff gives exactly 1. An index made as Hash times a count could
    // therefore reach the count itself.
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

Quat Yaw(float degrees) { return engine::rotation::AngleAxis(degrees, engine::vec3::up); }

// Runs make at most once per key. In the assignment the right side is evaluated first, so a make
// that throws leaves no empty entry for a later call to return.
template <typename Make>
std::shared_ptr<engine::Mesh> Cached(std::map<int, std::shared_ptr<engine::Mesh>>& cache, int key, Make make) {
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache[key] = make();
}

// BuildingSize multiplies by this and BuildingWindows divides by it again. The ground floor box in
// Building has its 3.2 written out, so change the two together.
constexpr float kFloor = 3.2f;  // storey height
constexpr float kBay = 2.8f;    // window spacing along a wall

}  // namespace

// Sizes repeat after kBuildingVariants, which must match the length of the three tables. The
// variant must not be negative, because % would keep the sign and index before them. Variant 2 is
// 12 deep, 11 * 3.2 + 1 = 36.2 tall and 11 along the street.
Vec3 BuildingSize(int variant) {
    const float deep[] = {14, 18, 12, 16, 20, 13, 15, 17};
    const float floors[] = {4, 7, 11, 5, 14, 9, 6, 12};
    const float front[] = {14, 20, 11, 17, 22, 12, 16, 19};
    int v = variant % kBuildingVariants;
    return {deep[v], floors[v] * kFloor + 1.0f, front[v]};
}

// The cache key is the variant as given, not its remainder: 0 and 8 have the same size, but only 0
// passes the % 3 test for the roof column. The roof parts rise above BuildingSize's y, the column
// to 3.3 over it.
std::shared_ptr<engine::Mesh> Building(int variant) {
    static std::map<int, std::shared_ptr<engine::Mesh>> cache;
    return Cached(cache, variant, [variant] {
        Vec3 s = BuildingSize(variant);
        MeshBuilder b;
        b.Box({0, s.y * 0.5f, 0}, s, {1, 1, 1, 1});
        // A darker ground floor, a parapet, and something on the roof.
        b.Box({-0.05f, 1.6f, 0}, {s.x + 0.2f, 3.2f, s.z + 0.2f}, {0.45f, 0.45f, 0.5f, 1});
        // A solid slab resting on the wall top, from s.y to s.y + 0.8. The roof box starts at s.y
        // + 0.4, sunk into it, and the column starts on its upper face.
        b.Box({0, s.y + 0.4f, 0}, {s.x + 0.3f, 0.8f, s.z + 0.3f}, {0.7f, 0.7f, 0.72f, 1});
        b.Box({s.x * 0.15f, s.y + 1.4f, s.z * 0.2f}, {3, 2, 3}, {0.55f, 0.55f, 0.6f, 1});
        if (variant % 3 == 0) b.Column({-s.x * 0.2f, s.y + 0.8f, -s.z * 0.25f}, 1.2f, 2.5f, {0.5f, 0.35f, 0.3f, 1});
        return b.Build();
    });
}

// Holds only the panes, in the same coordinates as Building, so that they can have a material of
// their own. The back wall (+x) gets none.
std::shared_ptr<engine::Mesh> BuildingWindows(int variant) {
    static std::map<int, std::shared_ptr<engine::Mesh>> cache;
    return Cached(cache, variant, [variant] {
        Vec3 s = BuildingSize(variant);
        MeshBuilder b;
        const Color warm{1.0f, 0.84f, 0.48f, 1}, cool{0.78f, 0.9f, 1.0f, 1}, dark{0.13f, 0.15f, 0.24f, 1},
            shop{1.0f, 0.95f, 0.75f, 1};
        // Undoes the height formula of BuildingSize: for variant 2, (36.2 - 1) / 3.2 = 11 storeys.
        // The loop starts at 1, leaving the ground floor to the shop front, so that building gets
        // 10 rows.
        const int floors = static_cast<int>((s.y - 1.0f) / kFloor);
        auto colourOf = [&](int face, int f, int i) {
            // Faces run from 0 to 2, so a step of 7 per variant keeps two buildings from sharing a
            // pattern. About 55 in 100 windows come out warm, 13 cool and 32 dark.
            float h = Hash(variant * 7 + face, f, i);
            return h < 0.55f ? warm : h < 0.68f ? cool : dark;
        };
        const float out = 0.06f;  // windows stand just off the wall
        // Listed round the edge as seen from inside; Quad faces the other way.
        auto pane = [&b](Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Color c) { b.Quad(p0, p3, p2, p1, c); };
        // The road side (-x) and both ends (-z, +z).
        for (int f = 1; f < floors; ++f) {
            float y0 = static_cast<float>(f) * kFloor + 0.9f, y1 = y0 + 1.5f;
            // Rounds down, then spreads the bays over the whole wall: a 20 m front gives 7 bays of
            // 2.86 m, not 2.8 m ones with a strip left over. A wall under one bay would simply get
            // no windows.
            int bays = static_cast<int>(s.z / kBay);
            for (int i = 0; i < bays; ++i) {
                // The middle of bay i less half the 1.2 m pane width, so each window sits centred
                // in its bay.
                float z0 = -s.z * 0.5f + (static_cast<float>(i) + 0.5f) * (s.z / static_cast<float>(bays)) - 0.6f;
                float x = -s.x * 0.5f - out;
                pane({x, y0, z0 + 1.2f}, {x, y0, z0}, {x, y1, z0}, {x, y1, z0 + 1.2f}, colourOf(0, f, i));
            }
            int ends = static_cast<int>(s.x / kBay);
            for (int i = 0; i < ends; ++i) {
                float x0 = -s.x * 0.5f + (static_cast<float>(i) + 0.5f) * (s.x / static_cast<float>(ends)) - 0.6f;
                float zf = -s.z * 0.5f - out, zb = s.z * 0.5f + out;
                pane({x0, y0, zf}, {x0 + 1.2f, y0, zf}, {x0 + 1.2f, y1, zf}, {x0, y1, zf}, colourOf(1, f, i));
                // The two ends look opposite ways, so the corners run in the opposite x order from
                // the pane above; with the same order one end would face into the building.
                pane({x0 + 1.2f, y0, zb}, {x0, y0, zb}, {x0, y1, zb}, {x0 + 1.2f, y1, zb}, colourOf(2, f, i));
            }
        }
        // A lit shop front on the ground floor.
        float x = -s.x * 0.5f - 0.16f;
        // The ground floor box is wider than the walls and shifted, so its road face lies at -s.x
        // / 2 - 0.15. The 0.16 puts the glass 1 cm in front; the 0.06 used for the windows would
        // bury it.
        pane({x, 0.4f, s.z * 0.4f}, {x, 0.4f, -s.z * 0.4f}, {x, 2.6f, -s.z * 0.4f}, {x, 2.6f, s.z * 0.4f}, shop);
        return b.Build();
    });
}

std::shared_ptr<engine::Mesh> StreetLamp() {
    static auto mesh = [] {
        MeshBuilder b;
        const Color metal{0.2f, 0.22f, 0.26f, 1};
        b.Column({0, 0, 0}, 0.12f, 6.5f, metal, 6);
        b.Box({-1.0f, 6.45f, 0}, {2.2f, 0.12f, 0.12f}, metal);
        b.Box({-2.0f, 6.3f, 0}, {0.7f, 0.25f, 0.4f}, metal);
        return b.Build();
    }();
    return mesh;
}

std::shared_ptr<engine::Mesh> StreetLampGlow() {
    static auto mesh = [] {
        MeshBuilder b;
        // Spans y 6.11 to 6.19 while the lamp head ends at 6.175, so the glow pokes out underneath
        // and leaves no gap. Move it together with the head in StreetLamp.
        b.Box({-2.0f, 6.15f, 0}, {0.55f, 0.08f, 0.32f}, {1.0f, 0.93f, 0.7f, 1});
        return b.Build();
    }();
    return mesh;
}

std::shared_ptr<engine::Mesh> ParkedCar() {
    static auto mesh = [] {
        MeshBuilder b;
        const Color glass{0.2f, 0.25f, 0.32f, 1}, tyre{0.08f, 0.08f, 0.09f, 1};
        b.Box({0, 0.65f, 0}, {1.8f, 0.7f, 4.2f}, {1, 1, 1, 1});
        b.Box({0, 1.25f, -0.2f}, {1.6f, 0.55f, 2.2f}, glass);
        b.Box({0, 1.55f, -0.2f}, {1.62f, 0.08f, 2.0f}, {1, 1, 1, 1});
        // The third argument picks the axle direction, 0 for x, across the car. The centre height
        // equals the radius, so the tyres touch y = 0.
        auto wheel = engine::Mesh::Cylinder(0.36f, 0.3f, 0, 10);
        for (float x : {-0.8f, 0.8f})
            for (float z : {-1.35f, 1.35f}) b.Add(*wheel, {x, 0.36f, z}, Quat(1, 0, 0, 0), Vec3(1), tyre);
        // The pale lights at +z and the red ones at -z make +z the front of the car.
        b.Box({0, 0.7f, 2.11f}, {1.4f, 0.18f, 0.02f}, {1.0f, 0.95f, 0.7f, 1});
        b.Box({0, 0.75f, -2.11f}, {1.4f, 0.16f, 0.02f}, {0.9f, 0.1f, 0.1f, 1});
        return b.Build();
    }();
    return mesh;
}

std::shared_ptr<engine::Mesh> TrafficLight() {
    static auto mesh = [] {
        MeshBuilder b;
        const Color metal{0.18f, 0.18f, 0.2f, 1};
        b.Column({0, 0, 0}, 0.1f, 4.2f, metal, 6);
        b.Box({0, 4.6f, 0}, {0.45f, 1.3f, 0.4f}, metal);
        b.Box({0, 5.0f, -0.21f}, {0.25f, 0.25f, 0.02f}, {0.95f, 0.15f, 0.1f, 1});
        b.Box({0, 4.6f, -0.21f}, {0.25f, 0.25f, 0.02f}, {0.3f, 0.25f, 0.05f, 1});
        b.Box({0, 4.2f, -0.21f}, {0.25f, 0.25f, 0.02f}, {0.1f, 0.3f, 0.1f, 1});
        return b.Build();
    }();
    return mesh;
}

std::shared_ptr<engine::Mesh> Cactus(int variant) {
    static std::map<int, std::shared_ptr<engine::Mesh>> cache;
    return Cached(cache, variant, [variant] {
        MeshBuilder b;
        const Color green{0.3f, 0.55f, 0.25f, 1};
        float h = 3.0f + 1.2f * static_cast<float>(variant);
        b.Cone({0, 0, 0}, 0.32f, 0.26f, h, green, 7);
        // Arms alternate sides and climb the trunk. For variant 2 (h = 5.4) they leave at 1.89,
        // 2.7 and 3.51; the third shares a side with the first, whose tip ends at 3.19, just below
        // it.
        for (int arm = 0; arm < 1 + variant; ++arm) {
            float side = arm % 2 == 0 ? 1.0f : -1.0f;
            float y = h * (0.35f + 0.15f * static_cast<float>(arm));
            b.Box({side * 0.55f, y, 0}, {0.8f, 0.36f, 0.36f}, green);
            b.Cone({side * 0.85f, y, 0}, 0.2f, 0.17f, 1.3f + 0.3f * static_cast<float>(arm), green, 6);
        }
        return b.Build();
    });
}

std::shared_ptr<engine::Mesh> Rock(int variant) {
    static std::map<int, std::shared_ptr<engine::Mesh>> cache;
    return Cached(cache, variant, [variant] {
        MeshBuilder b;
        const Color tones[] = {{0.62f, 0.38f, 0.26f, 1}, {0.72f, 0.48f, 0.32f, 1}, {0.55f, 0.33f, 0.25f, 1}};
        for (int i = 0; i < 3 + variant; ++i) {
            // The last argument separates three independent values per stone. Each value is used
            // again for the turn and the offset, so a wider stone also lies further toward +x.
            float a = Hash(variant, i, 1), c = Hash(variant, i, 2), d = Hash(variant, i, 3);
            Vec3 size(1.2f + 2.0f * a, 0.8f + 1.8f * c, 1.2f + 1.8f * d);
            Quat turn = engine::rotation::Euler(20 * (c - 0.5f), 360 * a, 25 * (d - 0.5f));
            // Centring at 0.4 of the height instead of 0.5 sinks a tenth of the stone below y = 0,
            // which helps hide gaps under the tilted boxes.
            b.Box({(a - 0.5f) * 2.5f, size.y * 0.4f, (d - 0.5f) * 2.5f}, size, tones[i % 3], turn);
        }
        return b.Build();
    });
}

std::shared_ptr<engine::Mesh> PetrolStation() {
    static auto mesh = [] {
        MeshBuilder b;
        const Color white{0.95f, 0.95f, 0.93f, 1}, red{0.88f, 0.18f, 0.14f, 1}, grey{0.55f, 0.55f, 0.58f, 1},
            slab{0.62f, 0.6f, 0.58f, 1};
        b.Box({0, 0.05f, 0}, {16, 0.1f, 22}, slab);
        for (float x : {-4.0f, 4.0f})
            for (float z : {-6.0f, 6.0f}) b.Column({x, 0, z}, 0.3f, 5.0f, white, 8);
        // The canopy's underside is at 5.3 - 0.3 = 5.0, exactly the height of the four columns;
        // change both or neither.
        b.Box({0, 5.3f, 0}, {11, 0.6f, 16}, white);
        b.Box({0, 5.7f, 0}, {11.1f, 0.25f, 16.1f}, red);
        for (float z : {-3.0f, 3.0f}) {
            b.Box({0, 0.8f, z}, {0.8f, 1.6f, 0.6f}, red);
            b.Box({0, 1.3f, z - 0.31f}, {0.5f, 0.4f, 0.02f}, {0.2f, 0.25f, 0.3f, 1});
        }
        b.Box({6.5f, 2.0f, 0}, {5, 4, 12}, white);
        b.Box({6.5f, 4.1f, 0}, {5.2f, 0.3f, 12.2f}, red);
        b.Box({3.95f, 1.4f, 0}, {0.05f, 2.0f, 8}, {0.35f, 0.5f, 0.6f, 1});
        // The tall sign by the road.
        b.Column({-6.5f, 0, 9}, 0.25f, 8, grey, 6);
        b.Box({-6.5f, 8.5f, 9}, {0.4f, 2.2f, 3.2f}, red);
        b.Box({-6.72f, 8.5f, 9}, {0.05f, 1.2f, 2.4f}, {1.0f, 0.85f, 0.2f, 1});
        return b.Build();
    }();
    return mesh;
}

namespace {

// A tree; `sides` sets how round its trunk, cones and crowns are.
std::shared_ptr<engine::Mesh> TreeModel(int variant, int sides) {
    // Only the roundness depends on sides, not heights or widths, so a near and a distant tree of
    // one variant can stand in for each other. The trunk uses sides - 2, so sides must be at least
    // 5 to leave it three.
    MeshBuilder b;
    const Color bark{0.42f, 0.28f, 0.18f, 1};
    if (variant == 0) {  // a fir
        b.Column({0, 0, 0}, 0.25f, 1.6f, bark, sides - 2);
        const Color needles{0.16f, 0.4f, 0.2f, 1};
        // The cones overlap: they span 1.2 to 3.8, 3.0 to 5.4 and 4.8 to 7.0, so each tip is
        // hidden inside the next cone up.
        b.Cone({0, 1.2f, 0}, 2.2f, 0.6f, 2.6f, needles, sides);
        b.Cone({0, 3.0f, 0}, 1.7f, 0.3f, 2.4f, needles, sides);
        b.Cone({0, 4.8f, 0}, 1.1f, 0.0f, 2.2f, needles, sides);
    } else {  // a round leafy tree
        float h = variant == 1 ? 2.4f : 3.0f;
        b.Column({0, 0, 0}, 0.3f, h, bark, sides - 2);
        const Color leaves = variant == 1 ? Color{0.3f, 0.58f, 0.22f, 1} : Color{0.45f, 0.65f, 0.2f, 1};
        auto ball = engine::Mesh::Sphere(1, sides);
        // The crown's lowest point is h + 1.4 - 1.9, half a metre below the trunk top, so the
        // trunk always ends inside the leaves.
        b.Add(*ball, {0, h + 1.4f, 0}, Quat(1, 0, 0, 0), Vec3(2.2f, 1.9f, 2.2f), leaves);
        b.Add(*ball, {0.9f, h + 0.8f, 0.4f}, Quat(1, 0, 0, 0), Vec3(1.4f), leaves);
    }
    return b.Build();
}

}  // namespace

std::shared_ptr<engine::Mesh> Tree(int variant) {
    static std::map<int, std::shared_ptr<engine::Mesh>> cache;
    return Cached(cache, variant, [variant] { return TreeModel(variant, 8); });
}

// Needs a map apart from Tree's: the keys are the same variants, and a shared map would return
// whichever detail was built first.
std::shared_ptr<engine::Mesh> DistantTree(int variant) {
    static std::map<int, std::shared_ptr<engine::Mesh>> cache;
    return Cached(cache, variant, [variant] { return TreeModel(variant, 6); });
}

std::shared_ptr<engine::Mesh> WindmillTower() {
    static auto mesh = [] {
        MeshBuilder b;
        b.Cone({0, 0, 0}, 3.2f, 1.9f, 13, {0.93f, 0.9f, 0.84f, 1}, 8);
        b.Cone({0, 13, 0}, 2.3f, 0.0f, 3.2f, {0.55f, 0.25f, 0.2f, 1}, 8);
        b.Box({0, 1.2f, -3.0f}, {1.2f, 2.4f, 0.3f}, {0.45f, 0.3f, 0.2f, 1});
        // The depth follows the taper: at y = 8 the tower's radius is 3.2 - 1.3 * 8 / 13 = 2.4, so
        // the window is centred at 2.45, and the door lower down at 3.0.
        b.Box({0, 8.0f, -2.45f}, {1.0f, 1.2f, 0.3f}, {0.3f, 0.35f, 0.45f, 1});
        return b.Build();
    }();
    return mesh;
}

// The hub is centred on the origin instead of standing on y = 0, so turning the object about z
// spins the sails in place.
std::shared_ptr<engine::Mesh> WindmillSails() {
    static auto mesh = [] {
        MeshBuilder b;
        const Color wood{0.5f, 0.35f, 0.22f, 1}, cloth{0.96f, 0.94f, 0.9f, 1};
        b.Box({0, 0, 0}, {0.8f, 0.8f, 0.8f}, wood);
        for (int i = 0; i < 4; ++i) {
            Quat turn = engine::rotation::AngleAxis(90.0f * static_cast<float>(i), engine::vec3::forward);
            // The offset is turned as well as the part; turning the part alone would leave all
            // four spars centred above the hub.
            b.Add(*engine::Mesh::Box({1, 1, 1}), turn * Vec3(0, 4.5f, 0), turn, {0.25f, 9, 0.2f}, wood);
            b.Add(*engine::Mesh::Box({1, 1, 1}), turn * Vec3(0.9f, 5.2f, 0.05f), turn, {1.5f, 7, 0.08f}, cloth);
        }
        return b.Build();
    }();
    return mesh;
}

std::shared_ptr<engine::Mesh> HayStack() {
    static auto mesh = [] {
        MeshBuilder b;
        auto roll = engine::Mesh::Cylinder(0.8f, 1.4f, 0, 12);
        b.Add(*roll, {0, 0.8f, 0}, Quat(1, 0, 0, 0), Vec3(1), {0.92f, 0.78f, 0.35f, 1});
        // The rolls are 1.6 m across, so 1.7 m along z sets the second one just beside the first.
        b.Add(*roll, {0.3f, 0.8f, 1.7f}, Yaw(20), Vec3(1), {0.88f, 0.74f, 0.32f, 1});
        return b.Build();
    }();
    return mesh;
}

// Unlike the standing models, an obstacle is centred on the origin, so its bottom is at -h.y. The
// size is part of the key because planks, stripes and drums are counted from it instead of
// stretching one mesh.
std::shared_ptr<engine::Mesh> Obstacle(const std::string& shape, Vec3 s, int variant) {
    static std::map<std::tuple<std::string, float, float, float, int>, std::shared_ptr<engine::Mesh>> cache;
    auto key = std::make_tuple(shape, s.x, s.y, s.z, variant % 3);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    MeshBuilder b;
    Vec3 h = s * 0.5f;
    if (shape == "crate") {
        // Bright planks in a dark frame: stacked crates, one per metre or so.
        const Color wood{1.0f, 0.62f, 0.18f, 1}, frame{0.45f, 0.22f, 0.08f, 1};
        // Aims at crates about as wide as they are tall, but not under 0.8. A 3 by 1 obstacle
        // gives 3 crates; at 0.5 tall it is 3 / 0.8 = 3.75, rounded to 4 crates of 0.75.
        int n = std::max(1, static_cast<int>(std::round(s.x / std::max(0.8f, s.y))));
        float w = s.x / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            float cx = -h.x + w * (static_cast<float>(i) + 0.5f);
            b.Box({cx, 0, 0}, {w * 0.96f, s.y, s.z}, wood);
            for (float y : {-h.y + 0.06f, h.y - 0.06f}) b.Box({cx, y, 0}, {w * 0.98f, 0.12f, s.z + 0.02f}, frame);
            for (float x : {-0.5f, 0.5f}) b.Box({cx + x * (w - 0.12f), 0, 0}, {0.12f, s.y, s.z + 0.02f}, frame);
            // Lies on the -z face only and reaches 1.5 cm out, 5 mm beyond the frame, so the two
            // surfaces do not flicker where they cross.
            b.Box({cx, 0, -h.z - 0.005f}, {w * 0.9f, 0.1f, 0.02f}, frame, engine::rotation::AngleAxis(45, engine::vec3::forward));
        }
    } else if (shape == "barrier") {
        // Red and white stripes, on two feet.
        const Color red{0.95f, 0.12f, 0.1f, 1}, white{1, 1, 1, 1};
        // At least two, so both colours show. A 2 m barrier gives 3 stripes of 0.67 m: white, red,
        // white.
        int stripes = std::max(2, static_cast<int>(s.x / 0.6f));
        float w = s.x / static_cast<float>(stripes);
        for (int i = 0; i < stripes; ++i)
            b.Box({-h.x + w * (static_cast<float>(i) + 0.5f), h.y * 0.35f, 0}, {w, s.y * 0.55f, s.z * 0.5f},
                  i % 2 ? red : white);
        for (float x : {-h.x + 0.2f, h.x - 0.2f}) b.Box({x, -h.y * 0.45f, 0}, {0.25f, s.y * 0.45f, s.z}, {0.15f, 0.15f, 0.17f, 1});
    } else if (shape == "car") {
        // A car across the lane, in a loud colour.
        const Color bodies[] = {{0.1f, 0.55f, 1.0f, 1}, {1.0f, 0.8f, 0.05f, 1}, {0.2f, 0.85f, 0.35f, 1}};
        const Color body = bodies[variant % 3], glass{0.15f, 0.2f, 0.28f, 1}, tyre{0.07f, 0.07f, 0.08f, 1};
        // Heights are fractions of s.y measured up from the bottom: body 0.17 to 0.59, glass 0.58
        // to 0.94, roof 0.93 to 0.99. The small overlaps close the seams.
        b.Box({0, -h.y + s.y * 0.38f, 0}, {s.x, s.y * 0.42f, s.z}, body);
        b.Box({-s.x * 0.05f, -h.y + s.y * 0.76f, 0}, {s.x * 0.55f, s.y * 0.36f, s.z * 0.9f}, glass);
        b.Box({-s.x * 0.05f, -h.y + s.y * 0.96f, 0}, {s.x * 0.5f, s.y * 0.06f, s.z * 0.92f}, body);
        // This car lies along x, so its axles run along z (axis 2), unlike ParkedCar's.
        auto wheel = engine::Mesh::Cylinder(s.y * 0.2f, 0.3f, 2, 10);
        for (float x : {-h.x * 0.65f, h.x * 0.65f})
            for (float z : {-h.z + 0.1f, h.z - 0.1f}) b.Add(*wheel, {x, -h.y + s.y * 0.2f, z}, Quat(1, 0, 0, 0), Vec3(1), tyre);
    } else if (shape == "barrel") {
        // Oil drums side by side, red with white bands.
        const Color drum = variant % 2 ? Color{0.1f, 0.35f, 0.95f, 1} : Color{0.92f, 0.15f, 0.1f, 1},
                    band{0.95f, 0.95f, 0.95f, 1};
        float r = std::min(0.5f * s.z, 0.45f);
        // Leaves at least 5 cm between drums when more than one fits: 3 m wide and 1 m deep gives
        // r = 0.45 and 3 / 0.95, so 3 drums. A narrow obstacle still gets one.
        int n = std::max(1, static_cast<int>(s.x / (2 * r + 0.05f)));
        float w = s.x / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            float cx = -h.x + w * (static_cast<float>(i) + 0.5f);
            b.Column({cx, -h.y, 0}, r, s.y, drum, 10);
            for (float y : {0.3f, 0.7f}) b.Column({cx, -h.y + s.y * y, 0}, r + 0.02f, 0.08f, band, 10);
        }
    } else if (shape == "rock") {
        // A dark boulder pile: darker than the sand and the road, with a pale top.
        const Color rock{0.36f, 0.24f, 0.24f, 1}, top{0.62f, 0.52f, 0.5f, 1};
        // Its bottom is -0.15 - 0.85 = -1 times h.y, exactly the bottom of the obstacle's box.
        b.Box({0, -h.y * 0.15f, 0}, {s.x * 0.92f, s.y * 0.85f, s.z * 0.9f}, rock,
              engine::rotation::Euler(0, 8.0f * static_cast<float>(variant % 3) - 8, 0));
        b.Box({-s.x * 0.2f, h.y * 0.45f, 0}, {s.x * 0.45f, s.y * 0.3f, s.z * 0.7f}, top,
              engine::rotation::Euler(0, 20, 6));
        b.Box({s.x * 0.25f, h.y * 0.3f, 0}, {s.x * 0.4f, s.y * 0.3f, s.z * 0.75f}, rock, engine::rotation::Euler(5, -15, -8));
    } else if (shape == "log") {
        // A felled trunk lying across the lane, pale cut ends.
        const Color bark{0.45f, 0.26f, 0.12f, 1}, cut{0.95f, 0.8f, 0.5f, 1};
        float r = 0.5f * std::min(s.y, s.z);
        b.Add(*engine::Mesh::Cylinder(1, 1, 0, 10), {0, 0, 0}, Quat(1, 0, 0, 0), {s.x, r, r}, bark);
        // The discs sit just outside the trunk's ends and are 15% smaller in radius, which leaves
        // a ring of bark showing.
        for (float x : {-h.x - 0.01f, h.x + 0.01f})
            b.Add(*engine::Mesh::Cylinder(1, 1, 0, 10), {x, 0, 0}, Quat(1, 0, 0, 0), {0.02f, r * 0.85f, r * 0.85f}, cut);
        b.Box({0, r * 0.8f, 0}, {s.x * 0.2f, 0.1f, 0.1f}, bark, engine::rotation::AngleAxis(30, engine::vec3::up));
    } else if (shape == "hay_bale") {
        // Golden square bales in a row, with dark twine.
        const Color hay{1.0f, 0.82f, 0.3f, 1}, twine{0.35f, 0.2f, 0.1f, 1};
        // Bales are stretched to fill the width: 4 m gives 2.67, rounded to 3 bales of 1.33 m.
        int n = std::max(1, static_cast<int>(std::round(s.x / 1.5f)));
        float w = s.x / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            float cx = -h.x + w * (static_cast<float>(i) + 0.5f);
            b.Box({cx, 0, 0}, {w * 0.95f, s.y, s.z}, hay);
            for (float x : {-0.25f, 0.25f}) b.Box({cx + x * w, 0, 0}, {0.06f, s.y + 0.02f, s.z + 0.02f}, twine);
        }
    } else if (shape == "cylinder") {
        b.Add(*engine::Mesh::Cylinder(0.5f * std::min(s.x, s.z), s.y), {0, 0, 0}, Quat(1, 0, 0, 0), Vec3(1),
              {0.93f, 0.27f, 0.22f, 1});
    } else {
        // An unknown shape still yields a visible red box of the right size, not a null mesh.
        b.Box({0, 0, 0}, s, {0.93f, 0.27f, 0.22f, 1});
    }
    return cache[key] = b.Build();
}

}  // namespace content::models
