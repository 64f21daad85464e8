/*
 * Builds a level's surroundings: a ground mesh shaped around the course, water, props scattered at
 * random to suit the kind of world, and the items the level lists. BuildScenery makes a
 * short-lived Layout whose constructor fixes the stretch of z to cover, seeds the random generator
 * and collects the rivers; Build then lays the ground, the world's own props and the listed items.
 * The height functions tie these stages together: Surface gives the riding height, Ground(z, x)
 * derives the land from it, and both the mesh and the props beside the course read that land
 * height, so a change there moves both.
 */
#include "content/scenery.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "content/mesh_builder.h"
#include "content/scenery_models.h"
#include "content/world_look.h"
#include "engine/graphics/graphics.h"

namespace content {

using engine::Color;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

namespace {

// These names must match the branches of Layout::Item: a kind listed here without a branch there
// would be accepted by IsSceneryKind and then place nothing.
const char* const kKinds[] = {"crossing", "bridge",   "building", "lamp",      "parked_car", "traffic_light",
                              "cactus",   "rock",     "petrol_station", "canyon_wall", "tree", "fence",
                              "windmill", "river",    "hay"};

// Eases from 0 to 1 with a flat slope at both ends, so blended heights meet without a crease. The
// clamp lets callers pass distances beyond the blend or negative values; 0.25 gives 0.0625 * 2.5 =
// 0.156.
float Smooth(float t) {
    t = engine::Clamp01(t);
    return t * t * (3 - 2 * t);
}

// The result is opaque whatever the alpha of a and b, and t is not clamped, so callers pass it
// through Smooth first.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Props use 0 degrees on the right of the course (+x) and 180 on the left, so the same model turns
// the same side to the course from either kerb.
Quat Yaw(float degrees) { return engine::rotation::AngleAxis(degrees, engine::vec3::up); }

// Each call makes a new material. Props that can share one take white_ or glow_ instead of calling
// this again.
std::shared_ptr<engine::Material> Matte(Color c, const std::string& name, bool unlit = false) {
    auto m = std::make_shared<engine::Material>();
    m->name = name;
    m->color = c;
    m->shininess = 0;  // matte: the software rasteriser is bound by the shader
    m->unlit = unlit;
    return m;
}

// Lays out one level's scenery.
class Layout {
public:
    // The level's seed starts the random draws. It is widened to 64 bits before the product, which
    // would otherwise wrap at 32 bits, and the 17 keeps a seed of 0 from starting the generator at
    // 0.
    Layout(engine::World& world, const LevelData& level, const Course& course)
        : world_(world), level_(level), course_(course), look_(LookOf(level.world.kind)),
          random_(static_cast<std::uint64_t>(level.world.seed) * 2654435761u + 17) {
        const Finish& f = level.finish;
        // The landing field starts at the finish, or at the course's end if the finish lies beyond
        // it. With a finish at 300, a course of 280 and a floor length of 60, the field runs from
        // 280 to 340 and the scenery on to 480. Without a finish both ends fall on the course's
        // end.
        floorStart_ = f.present ? std::min(f.z, course.Length()) : course.Length();
        floorEnd_ = f.present ? floorStart_ + f.floorLength : course.Length();
        floorY_ = f.present ? course.SurfaceHeight(f.z) - f.floorDrop : course.SurfaceHeight(course.Length());
        first_ = -140;
        last_ = floorEnd_ + 140;
        // Rivers are gathered before anything is built because Ground(z, x) needs them to carve
        // their beds. Item later adds just the bridge for the same entry.
        for (const SceneryItem& s : level.scenery)
            if (s.kind == "river") rivers_.push_back(s.z);
        // Shared by many props, as is glow_, so changing either material changes the look of
        // everything that holds it.
        white_ = Matte({1, 1, 1, 1}, "Scenery");
        root_ = &world.CreateObject("Scenery").transform();
        glow_ = Matte({1, 1, 1, 1}, "Glow", true);
    }

    // The listed items come last, so adding one leaves the random draws behind the generated props
    // as they were. The ground mesh uses no random numbers.
    void Build() {
        Ground();
        switch (level_.world.kind) {
            case WorldKind::City: City(); break;
            case WorldKind::Desert: Desert(); break;
            case WorldKind::Hills: Hills(); break;
        }
        for (const SceneryItem& s : level_.scenery) Item(s);
    }

private:
    // ------------------------------------------------------------ the ground

    float HalfWidth(float z) const {
        // The landing field is 30 m wide whatever the course's width. The finish must be tested
        // too, since without one floorStart_ is still set, to the course's end.
        if (z >= floorStart_ && level_.finish.present) return 15;
        return 0.5f * course_.Width(std::clamp(z, 0.0f, course_.Length()));
    }

    // Height of the riding surface (or the landing field) at z, x within it.
    float Surface(float z, float x) const {
        // The first 4 m of the landing field ease from the course's height to floorY_, and beyond
        // that it is flat. Halfway, at 2 m, Smooth(0.5) = 0.5 puts the surface midway between the
        // two.
        if (level_.finish.present && z >= floorStart_ + 4) return floorY_;
        float hw = HalfWidth(z);
        // Both coordinates are clamped onto the course, so points before its start, past its end
        // or out to the side take the height of the nearest edge. Ground relies on this for land
        // far from the course.
        float y = course_.SurfaceHeight(std::clamp(z, 0.0f, course_.Length()), std::clamp(x, -hw, hw));
        if (level_.finish.present && z > floorStart_) y += (floorY_ - y) * Smooth((z - floorStart_) / 4);
        return y;
    }

    // How deep a gap or a river cuts under the course at z: 0 none, 1 fully.
    float Cut(float z) const {
        float cut = 0;
        // Looks for gaps up to 6 m either way in 1.5 m steps, a nearer one counting for more,
        // which gives a ravine sloping ends along z. A gap at z itself gives 1; one first met 3 m
        // away gives 1 - 3 / 7.5 = 0.6, eased to 0.648.
        for (float dz = -6; dz <= 6; dz += 1.5f)
            if (course_.IsGap(z + dz)) cut = std::max(cut, 1 - std::fabs(dz) / 7.5f);
        return Smooth(cut);
    }
    float River(float z) const {
        float r = 0;
        // A river's bed is deepest at its own z and fades out 12 m to either side: 6 m away it is
        // at half depth. Where rivers overlap the deeper one counts, so their depths do not add
        // up.
        for (float zr : rivers_) r = std::max(r, Smooth(1 - std::fabs(z - zr) / 12));
        return r;
    }

    // Ground height at (z, x): just under the course beside it, rising into
    // the world's relief further out, dropping into a ravine under gaps and rivers.
    float Ground(float z, float x) const {
        float hw = HalfWidth(z);
        // The distance out from the course's edge, 0 anywhere under the course. The land lies 0.6
        // under the surface there and 0.3 beside it, which keeps it from showing through the
        // course.
        float d = std::max(0.0f, std::fabs(x) - hw);
        float y = Surface(z, x) - (d > 0 ? 0.3f : 0.6f);
        float seed = static_cast<float>(level_.world.seed);
        // The sine factors are never negative, so relief only raises the land. In the desert and
        // the hills its amplitude starts from 0 at the course's edge, so no step appears there; at
        // d = 25 in the desert it is 2.5 + 1.75 = 4.25 m, plus a steady rise of 1.25 m.
        switch (level_.world.kind) {
            case WorldKind::City: y += d > 40 ? (d - 40) * 0.05f : 0; break;
            case WorldKind::Desert: {
                float amp = Smooth(d / 25) * (2.5f + d * 0.07f);
                y += amp * (0.5f + 0.5f * std::sin(z * 0.045f + d * 0.09f + seed)) *
                         (0.6f + 0.4f * std::sin(z * 0.011f - d * 0.03f + x * 0.01f)) +
                     d * 0.05f;
                break;
            }
            case WorldKind::Hills: {
                float amp = Smooth(d / 20) * (4 + d * 0.09f);
                // The 1.7 phase shift on the right makes the hills differ between the two sides,
                // which would otherwise mirror each other.
                y += amp * (0.5f + 0.5f * std::sin(z * 0.022f + d * 0.04f + seed + (x > 0 ? 1.7f : 0))) *
                         (0.7f + 0.3f * std::sin(z * 0.05f + d * 0.013f)) +
                     d * 0.1f;
                break;
            }
        }
        // A gap cuts up to 16 m deep and a river up to 7 m; the deeper wins where they meet. The
        // cut is full under the course and closes sideways within 14 m for a gap or 30 m for a
        // river alone, so 7 m out from a full gap it is still 8 m deep.
        float cut = std::max(Cut(z) * 16, River(z) * 7);
        y -= cut * (1 - Smooth(d / (Cut(z) > 0 ? 14 : 30)));
        return y;
    }

    Color GroundColour(float z, float x) const {
        float hw = HalfWidth(z);
        float d = std::fabs(x) - hw;
        // A slow ripple in brightness between 0.88 and 1, so broad stretches of one colour do not
        // look flat.
        float n = 0.94f + 0.06f * std::sin(z * 0.37f + x * 0.23f) * std::sin(x * 0.11f - z * 0.07f);
        if (d < 4.5f) return Shade(look_.verge, n);
        // Past the 4.5 m verge the colour moves from ground to groundFar, reaching it 90 m out.
        return Shade(Mix(look_.ground, look_.groundFar, Smooth(d / 90)), n);
    }

    void Ground() {
        // Distances out from the course's edge, closer together near it, where detail shows.
        // Changing the list shifts which column kNearColumns counts to: the first seven quads now
        // end at columns[7], 23 m.
        const float columns[] = {0, 0.5f, 2, 4.5f, 7, 11, 16, 23, 32, 44, 60, 82, 110, 150};
        constexpr int kOuter = sizeof columns / sizeof columns[0];
        constexpr int kNearColumns = 7;  // quads out to 23 m from the course's edge
        constexpr float kRow = 4;
        constexpr int kRowsPerSection = 10;
        // Three strips (left, under the course, right), cut into sections
        // along z, all in one mesh: a part for each section of a strip near
        // the course and one for its far side, so the renderer draws only the
        // parts in view, the far ones without the shadow lookup, in few draws.
        // The near parts come first, then the far ones: those in view lie
        // next to each other and go out together.
        auto ground = std::make_shared<engine::Mesh>();
        std::vector<std::vector<std::uint32_t>> nearParts, farParts;
        for (int strip = 0; strip < 3; ++strip) {
            for (float z0 = first_; z0 < last_; z0 += kRow * kRowsPerSection) {
                // Each section's normals are its own, as when it was a mesh of its own.
                engine::Mesh section;
                for (int r = 0; r <= kRowsPerSection; ++r) {
                    // Rows of the last section that would pass last_ are pulled back onto it, so
                    // every section keeps the same number of rows and the index arithmetic below
                    // holds.
                    float z = std::min(last_, z0 + kRow * static_cast<float>(r));
                    float hw = HalfWidth(z);
                    std::vector<float> xs;
                    // Walks from the far column in to the edge so that x increases along the row,
                    // as in the other strips; the triangle order below needs that to face up.
                    if (strip == 0)
                        for (int c = kOuter - 1; c >= 0; --c) xs.push_back(-hw - columns[c]);
                    else if (strip == 1)
                        for (int c = 0; c <= 4; ++c) xs.push_back(-hw + 2 * hw * static_cast<float>(c) / 4);
                    else
                        for (int c = 0; c < kOuter; ++c) xs.push_back(hw + columns[c]);
                    for (float x : xs) {
                        section.vertices.push_back({x, Ground(z, x), z});
                        // Colour comes from the vertices. Land under the course is a plain darker
                        // ground tone, without verge or ripple.
                        section.colors.push_back(strip == 1 ? Shade(look_.ground, 0.7f) : GroundColour(z, x));
                    }
                }
                const auto stride = static_cast<std::uint32_t>(strip == 1 ? 5 : kOuter);
                // Taken before the section's vertices are appended. The section's own triangles
                // keep local indices for its normals, while the parts use indices shifted by base
                // into the joint mesh.
                const auto base = static_cast<std::uint32_t>(ground->vertices.size());
                std::vector<std::uint32_t> nearPart, farPart;
                for (std::uint32_t r = 0; r < kRowsPerSection; ++r)
                    for (std::uint32_t c = 0; c + 1 < stride; ++c) {
                        std::uint32_t a = r * stride + c, b = a + 1, cc = a + stride, dd = cc + 1;
                        // The quad's column counted out from the course's edge.
                        const int out = strip == 0 ? kOuter - 2 - static_cast<int>(c) : static_cast<int>(c);
                        auto& part = strip != 1 && out >= kNearColumns ? farPart : nearPart;
                        // Rows run along +z and columns along +x: (a, cc, b) faces up.
                        for (std::uint32_t i : {a, cc, b, b, cc, dd}) {
                            section.triangles.push_back(i);
                            part.push_back(base + i);
                        }
                    }
                section.RecalculateNormals();
                ground->vertices.insert(ground->vertices.end(), section.vertices.begin(), section.vertices.end());
                ground->normals.insert(ground->normals.end(), section.normals.begin(), section.normals.end());
                ground->colors.insert(ground->colors.end(), section.colors.begin(), section.colors.end());
                nearParts.push_back(std::move(nearPart));
                // The strip under the course has no far quads, so its empty part is dropped; the
                // sort below reads a part's first index and needs one to exist. Near parts are
                // never empty.
                if (!farPart.empty()) farParts.push_back(std::move(farPart));
                if (z0 + kRow * kRowsPerSection >= last_) break;
            }
        }
        // Near parts section by section along the course, left, under and right.
        std::stable_sort(nearParts.begin(), nearParts.end(), [&](const auto& a, const auto& b) {
            // A part's first index is a vertex of its section's first row, so this orders by the
            // section's start. The strips were added left, under, right and the sort is stable, so
            // that order survives among equal z.
            return ground->vertices[a[0]].z < ground->vertices[b[0]].z;
        });
        std::stable_sort(farParts.begin(), farParts.end(), [&](const auto& a, const auto& b) {
            return ground->vertices[a[0]].z < ground->vertices[b[0]].z;
        });
        for (const auto* parts : {&nearParts, &farParts})
            for (const auto& part : *parts) {
                // Records the part's first triangle, so it must be pushed before the part's
                // indices go in. Near parts hold 140 triangles on a side strip and 80 under the
                // course, so the first starts are 0, 140, 220 and 360.
                ground->parts.push_back(ground->triangles.size() / 3);
                ground->triangles.insert(ground->triangles.end(), part.begin(), part.end());
            }
        SceneObject& o = Make("Ground");
        o.AddComponent<engine::MeshHolder>(ground);
        o.AddComponent<engine::MeshRenderer>(Matte({1, 1, 1, 1}, "Ground")).castShadows = false;
        // Water at the bottom of ravines (not in the desert) and in rivers.
        for (float z = first_; z < last_; z += 2) {
            // Skips steps that are not over a gap, and steps continuing a run already covered, so
            // each run gets one sheet. Just a gap at z itself passes 0.99: the next sample, 1.5 m
            // off, gives Smooth(0.8) = 0.896.
            if (Cut(z) < 0.99f || (z > first_ && Cut(z - 2) >= 0.99f)) continue;
            float z1 = z;
            while (z1 < last_ && Cut(z1 + 2) >= 0.99f) z1 += 2;
            // With steps 40, 42 and 44 over a gap, the sheet is centred at 42 and 4 + 8 = 12 m
            // long, lying 1.5 m above the ravine's floor at its middle.
            if (level_.world.kind != WorldKind::Desert) Water(0.5f * (z + z1), z1 - z + 8, Ground(0.5f * (z + z1), 0) + 1.5f);
        }
        for (float zr : rivers_) Water(zr, 14, Ground(zr, 0) + 2.5f);
    }

    void Water(float z, float length, float y) {
        SceneObject& o = Make("Water");
        o.transform().SetPosition({0, y, z});
        // The sheet is far wider than any cut, so its sides end inside the banks, which have
        // closed over it by 30 m from the course's edge.
        o.AddComponent<engine::MeshHolder>(engine::Mesh::Box({220, 0.1f, length}));
        auto water = Matte(level_.world.kind == WorldKind::City ? Color{0.16f, 0.3f, 0.36f, 1} : Color{0.25f, 0.55f, 0.75f, 1}, "Water");
        water->shininess = 0.7f;
        o.AddComponent<engine::MeshRenderer>(water).castShadows = false;
    }

    // --------------------------------------------------------- placing props

    SceneObject& Prop(const char* name, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                      Vec3 position, Quat rotation = Quat(1, 0, 0, 0), Vec3 scale = Vec3(1), bool shadows = true) {
        SceneObject& o = world_.CreateObject(name);
        o.transform().SetPosition(position);
        o.transform().SetRotation(rotation);
        if (scale != Vec3(1)) o.transform().SetLocalScale(scale);
        o.AddComponent<engine::MeshHolder>(std::move(mesh));
        auto& renderer = o.AddComponent<engine::MeshRenderer>(std::move(material));
        renderer.castShadows = shadows;
        // The usual limit for props. Skyline and Tree overwrite it with 0, which draws to the far
        // clip, so they are applied to the object this returns.
        renderer.drawDistance = look_.fogEnd;
        return o;
    }

    // Past the fog's end a prop is all fog colour, as is the fogged ground
    // behind it, so it is not drawn there. Against the sky it would still
    // show where the fog is not the sky's colour at the horizon (the city at
    // dusk): what rises into the skyline there stays drawn to the far clip.
    SceneObject& Skyline(SceneObject& o) const {
        const Color& f = look_.fog;
        const Color& h = look_.skyHorizon;
        // The largest difference in any one colour channel decides; a horizon 0.1 redder than the
        // fog is enough to keep the object drawn.
        const float differs = std::max({std::fabs(f.r - h.r), std::fabs(f.g - h.g), std::fabs(f.b - h.b)});
        if (differs > 0.08f) o.GetComponent<engine::MeshRenderer>()->drawDistance = 0;
        return o;
    }

    // Trees stand on the crests of the hills, where past the fog's end their
    // faint outline still shows against the sky: they are drawn to the far
    // clip, in a coarser model once they are small and deep in the fog.
    void Tree(SceneObject& o) const {
        auto* renderer = o.GetComponent<engine::MeshRenderer>();
        const auto& mesh = o.GetComponent<engine::MeshHolder>()->mesh;
        // The variant is found by comparing mesh pointers, which needs models::Tree to hand out
        // the same shared mesh each time. If none matches, the last variant is taken.
        int variant = 0;
        while (variant + 1 < models::kTreeVariants && models::Tree(variant) != mesh) ++variant;
        renderer->drawDistance = 0;
        renderer->distantMesh = models::DistantTree(variant);
        // The coarser model takes over 70 percent of the way into the fog: with fog from 100 to
        // 200, at 170.
        renderer->distantFrom = look_.fogStart + 0.7f * (look_.fogEnd - look_.fogStart);
    }

    // For the props built in place rather than through Prop.
    void NearOnly(SceneObject& o) const { o.GetComponent<engine::MeshRenderer>()->drawDistance = look_.fogEnd; }

    // A point beside the course: `d` out from its edge on `side`.
    Vec3 Beside(float z, int side, float d) const {
        // Side is 1 for +x or -1 for -x and is multiplied in directly, so any other value would
        // scale the distance.
        float x = static_cast<float>(side) * (HalfWidth(z) + d);
        return {x, Ground(z, x), z};
    }

    // The lowest ground under a footprint, so nothing floats on a slope.
    float Lowest(float z, float x, float halfZ, float halfX) const {
        // Takes the minimum over nine points: corners, edge middles and centre. A dip between them
        // is missed, which is why most callers also sink the prop a little.
        float y = 1e9f;
        for (float dz : {-halfZ, 0.0f, halfZ})
            for (float dx : {-halfX, 0.0f, halfX}) y = std::min(y, Ground(z + dz, x + dx));
        return y;
    }

    // Places `place(z)` every `spacing` (scaled by the density, with jitter) along the course.
    void Along(float spacing, float from, float to, const std::function<void(float)>& place) {
        // A density of 0 or less places nothing, while a tiny positive one counts as 0.05, which
        // bounds the spacing. A spacing of 45 at density 0.5 becomes 90, and steps then vary from
        // 63 to 117.
        float density = std::max(0.05f, level_.world.density);
        if (level_.world.density <= 0) return;
        for (float z = from + random_.Range(0.0f, spacing / density); z < to;
             z += spacing / density * random_.Range(0.7f, 1.3f))
            place(z);
    }

    // ------------------------------------------------------------ the city

    void Building(float z, int side, float setback, float tallness) {
        int v = random_.Range(0, models::kBuildingVariants);
        Vec3 s = models::BuildingSize(v) * Vec3(1, tallness, 1);
        // Setback is measured from the course's edge to the near wall, hence the added half width.
        // With a half width of 4, a setback of 5 and a building 12 wide, the centre lies at 4 + 5
        // + 6 = 15.
        float x = static_cast<float>(side) * (HalfWidth(z) + setback + s.x * 0.5f);
        float y = Lowest(z, x, s.z * 0.5f, s.x * 0.5f) - 0.5f;
        Quat turn = Yaw(side > 0 ? 0.0f : 180.0f);
        static const Color facades[] = {{0.78f, 0.72f, 0.66f, 1}, {0.6f, 0.62f, 0.7f, 1}, {0.72f, 0.55f, 0.48f, 1},
                                        {0.55f, 0.58f, 0.55f, 1}, {0.85f, 0.8f, 0.72f, 1}, {0.5f, 0.45f, 0.52f, 1}};
        // The bound must follow the length of facades: a seventh colour is not picked until the 6
        // is raised.
        const Color facade = facades[random_.Range(0, 6)];
        Skyline(Prop("Building", models::Building(v), Matte(facade, "Facade"), {x, y, z}, turn, {1, tallness, 1}));
        // The windows are a separate object because they use the unlit glow_ material; they repeat
        // the walls' position, turn and stretch so that they stay on the facade.
        Prop("Windows", models::BuildingWindows(v), glow_, {x, y, z}, turn, {1, tallness, 1}, false);
    }

    void City() {
        const float end = last_ - 30;
        for (int side : {-1, 1}) {
            // The street front, block after block, and taller towers behind it.
            for (float z = first_ + 20; z < end;) {
                float setback = 5 + random_.Range(0.0f, 3.0f);
                int v = random_.Range(0, models::kBuildingVariants);
                float front = models::BuildingSize(v).z;
                Building(z + front * 0.5f, side, setback, random_.Range(0.8f, 1.4f));
                z += front + random_.Range(1.0f, 5.0f) / std::max(0.3f, level_.world.density);
            }
            // Unlike the street front and the lamps, the towers and cars go through Along, so a
            // density of 0 removes them.
            Along(45, first_ + 30, end, [&](float z) { Building(z, side, 34 + random_.Range(0.0f, 20.0f), random_.Range(1.5f, 2.6f)); });
            Along(36, first_ + 10, end, [&](float z) { Car(z, side); });
        }
        // The counter i alternates the sides, starting on the left, so lamps stand 18 m apart
        // along the course and 36 m apart on one side.
        for (float z = first_ + 12, i = 0; z < end; z += 18, ++i) Lamp(z, static_cast<int>(i) % 2 ? 1 : -1);
    }

    void Lamp(float z, int side) {
        Vec3 p = Beside(z, side, 1.0f);
        Quat turn = Yaw(side > 0 ? 0.0f : 180.0f);
        Prop("StreetLamp", models::StreetLamp(), Matte({1, 1, 1, 1}, "Metal"), p, turn);
        Prop("LampLight", models::StreetLampGlow(), glow_, p, turn, Vec3(1), false);
    }

    void Car(float z, int side) {
        static const Color paints[] = {{0.8f, 0.15f, 0.15f, 1}, {0.9f, 0.9f, 0.92f, 1}, {0.15f, 0.2f, 0.3f, 1},
                                       {0.2f, 0.45f, 0.75f, 1}, {0.55f, 0.55f, 0.58f, 1}};
        Vec3 p = Beside(z, side, 2.6f);
        // Half sizes of the car's footprint, 2.1 along the course and 0.9 across, so its near side
        // stays 1.7 m from the kerb.
        p.y = Lowest(z, p.x, 2.1f, 0.9f);
        Prop("ParkedCar", models::ParkedCar(), Matte(paints[random_.Range(0, 5)], "CarPaint"), p, Yaw(side > 0 ? 0.0f : 180.0f));
    }

    void Crossing(float z) {
        // White bars across the road, on its surface; traffic lights at both kerbs.
        MeshBuilder b;
        float hw = HalfWidth(z);
        // A half width of 4 gives bars starting at -3.2, -2.1, -1.0, 0.1, 1.2 and 2.3; the next,
        // at 3.4, would come too near the kerb.
        for (float x = -hw + 0.8f; x + 0.5f < hw - 0.6f; x += 1.1f) {
            // Each corner takes the course's height at its own point, so bars follow a slope, and
            // the 0.025 lift keeps paint and road from flickering through each other.
            auto at = [&](float xx, float zz) { return Vec3(xx, course_.SurfaceHeight(zz, xx) + 0.025f, zz); };
            b.Quad(at(x, z - 1.6f), at(x, z + 1.6f), at(x + 0.55f, z + 1.6f), at(x + 0.55f, z - 1.6f), {0.97f, 0.97f, 0.95f, 1});
        }
        SceneObject& o = Make("Crossing");
        o.AddComponent<engine::MeshHolder>(b.Build());
        o.AddComponent<engine::MeshRenderer>(Matte({1, 1, 1, 1}, "Paint")).castShadows = false;
        NearOnly(o);
        for (int side : {-1, 1})
            Prop("TrafficLight", models::TrafficLight(), white_, Beside(z - 2.2f, side, 0.6f), Yaw(side > 0 ? 0.0f : 180.0f));
    }

    void Bridge(float z) {
        // A road bridge over the course, high enough for the cameras to pass under.
        MeshBuilder b;
        // Measured from the higher of two points just outside the 7 m deck, so a sloping course
        // keeps its clearance. The box is centred on top and 1.2 thick, which leaves 9.4 m above
        // the higher point.
        float top = std::max(course_.SurfaceHeight(z - 4), course_.SurfaceHeight(z + 4)) + 10;
        const Color concrete{0.66f, 0.64f, 0.62f, 1}, rail{0.3f, 0.32f, 0.36f, 1};
        b.Box({0, top, z}, {120, 1.2f, 7}, concrete);
        for (float x : {-1.0f, 1.0f}) b.Box({0, top + 1.0f, z + x * 3.3f}, {120, 0.8f, 0.25f}, rail);
        for (int side : {-1, 1}) {
            float x = static_cast<float>(side) * (HalfWidth(z) + 3);
            // The piers start 1 m down in the ground and end at the deck's mid-height, so neither
            // end shows a gap.
            float y = Ground(z, x) - 1;
            b.Box({x, 0.5f * (y + top), z}, {2, top - y, 5}, concrete);
        }
        SceneObject& o = Make("Bridge");
        o.AddComponent<engine::MeshHolder>(b.Build());
        o.AddComponent<engine::MeshRenderer>(white_);
    }

    // ---------------------------------------------------------- the desert

    void Desert() {
        for (int side : {-1, 1}) {
            Along(7, first_, last_ - 20, [&](float z) {
                // The product of two draws favours small values, so cacti crowd near the course
                // and thin out further away: for uniform draws from 0 to 1 the average is 3 + 70 /
                // 4 = 20.5 m.
                float d = 3 + 70 * random_.Value() * random_.Value();
                Vec3 p = Beside(z, side, d);
                Prop("Cactus", models::Cactus(random_.Range(0, models::kCactusVariants)), white_, p,
                     Yaw(random_.Range(0.0f, 360.0f)), Vec3(random_.Range(0.8f, 1.3f)));
            });
            Along(16, first_, last_ - 20, [&](float z) {
                Vec3 p = Beside(z, side, 4 + random_.Range(0.0f, 80.0f));
                Prop("Rock", models::Rock(random_.Range(0, models::kRockVariants)), white_, p + Vec3(0, -0.3f, 0),
                     Yaw(random_.Range(0.0f, 360.0f)), Vec3(random_.Range(0.7f, 2.2f)));
            });
            // Mesas far out, on the skyline.
            Along(70, first_, last_, [&](float z) {
                Vec3 p = Beside(z, side, 110 + random_.Range(0.0f, 40.0f));
                // A mesa is a rock model scaled up, sunk 2 m so its base does not float, and it
                // casts no shadow.
                Skyline(Prop("Mesa", models::Rock(random_.Range(0, models::kRockVariants)), white_, p + Vec3(0, -2, 0),
                             Yaw(random_.Range(0.0f, 360.0f)), Vec3(7, random_.Range(5.0f, 9.0f), 7), false));
            });
        }
    }

    void CanyonWall(float z, int side, float length) {
        // Layered red rock rising beside the course, stratum over stratum.
        MeshBuilder b;
        const Color strata[] = {{0.76f, 0.4f, 0.25f, 1}, {0.85f, 0.52f, 0.32f, 1}, {0.7f, 0.35f, 0.24f, 1},
                                {0.9f, 0.62f, 0.42f, 1}};
        for (float zz = z - 0.5f * length; zz < z + 0.5f * length; zz += 6) {
            // The wall's foot wanders between 3 and 9 m from the course's edge.
            float d = 6 + 3 * std::sin(zz * 0.05f);
            Vec3 p = Beside(zz, side, d);
            float base = p.y - 2;
            float h = 22 + 8 * std::sin(zz * 0.031f + 1.3f);
            for (int layer = 0; layer < 5; ++layer) {
                float y0 = base + h * static_cast<float>(layer) / 5, y1 = base + h * static_cast<float>(layer + 1) / 5;
                // Each layer steps back 1.2 m, give or take the wobble. Neighbouring layers'
                // wobbles differ by less than 0.6, so a higher layer always stands further back
                // than the one below.
                float inset = static_cast<float>(layer) * 1.2f + std::sin(zz * 0.2f + static_cast<float>(layer)) * 0.6f;
                // Adding half the box's 12 m width puts its near face exactly at the inset. The
                // boxes are 6.6 long at a 6 m step, so neighbours overlap and no seams open.
                Vec3 c(p.x + static_cast<float>(side) * (inset + 6), 0.5f * (y0 + y1), zz);
                b.Box(c, {12, y1 - y0, 6.6f}, strata[(layer + static_cast<int>(zz / 6)) % 4]);
            }
        }
        SceneObject& o = Make("CanyonWall");
        o.AddComponent<engine::MeshHolder>(b.Build());
        o.AddComponent<engine::MeshRenderer>(white_);
    }

    // ----------------------------------------------------------- the hills

    void Hills() {
        for (int side : {-1, 1}) {
            Along(5, first_, last_ - 20, [&](float z) {
                float d = 4 + 100 * random_.Value() * random_.Value();
                Vec3 p = Beside(z, side, d);
                // Tree must get the object Prop has just made, as it identifies the variant from
                // that object's mesh.
                Tree(Prop("Tree", models::Tree(random_.Range(0, models::kTreeVariants)), white_, p + Vec3(0, -0.2f, 0),
                          Yaw(random_.Range(0.0f, 360.0f)), Vec3(random_.Range(0.8f, 1.5f))));
            });
            Along(60, first_, last_ - 20, [&](float z) {
                Vec3 p = Beside(z, side, 14 + random_.Range(0.0f, 40.0f));
                Prop("HayStack", models::HayStack(), white_, p, Yaw(random_.Range(0.0f, 360.0f)));
            });
        }
        // Fences along stretches of the course, changing sides.
        int side = 1;
        // Fence takes the middle of its stretch, so z + 20 with a length of 40 covers z to z + 40,
        // and 50 m stay bare before the next fence on the other side.
        for (float z = first_ + 30; z < floorStart_ - 10; z += 90, side = -side) Fence(z + 20, side, 40);
    }

    void Fence(float z, int side, float length) {
        MeshBuilder b;
        const Color wood{0.55f, 0.38f, 0.24f, 1};
        float prevY = 0;
        for (float zz = z - 0.5f * length, i = 0; zz <= z + 0.5f * length; zz += 2.5f, ++i) {
            Vec3 p = Beside(zz, side, 1.4f);
            b.Box(p + Vec3(0, 0.6f, 0), {0.15f, 1.3f, 0.15f}, wood);
            // The first post has none before it to join, so rails start with the second. prevY
            // carries the ground height of the previous post.
            if (i > 0) {
                for (float h : {0.5f, 1.0f}) {
                    Vec3 a(p.x, prevY + h, zz - 2.5f), c(p.x, p.y + h, zz);
                    Vec3 mid = 0.5f * (a + c);
                    // A positive pitch about the right axis tips the rail down toward +z, so a
                    // drop of 0.5 m between posts gives about 11.3 degrees. The rail is slightly
                    // longer than the 2.5 m spacing, which closes the joints on slopes.
                    float pitch = std::atan2(a.y - c.y, 2.5f) * engine::kRad2Deg;
                    b.Box(mid, {0.06f, 0.12f, 2.6f}, wood, engine::rotation::AngleAxis(pitch, engine::vec3::right));
                }
            }
            prevY = p.y;
        }
        SceneObject& o = Make("Fence");
        o.AddComponent<engine::MeshHolder>(b.Build());
        o.AddComponent<engine::MeshRenderer>(white_);
        NearOnly(o);
    }

    void RiverBridge(float z) {
        // The course crosses the river on a bridge: railings along both kerbs, piers into the water.
        MeshBuilder b;
        const Color stone{0.7f, 0.66f, 0.6f, 1}, rail{0.85f, 0.84f, 0.8f, 1};
        for (int side : {-1, 1}) {
            for (float zz = z - 11; zz <= z + 11; zz += 1) {
                // Half the railing's 0.3 thickness outside the edge, so its inner face lines up
                // with the kerb and takes no room from the course.
                float x = static_cast<float>(side) * (HalfWidth(zz) + 0.15f);
                b.Box({x, course_.SurfaceHeight(zz, x) + 0.5f, zz}, {0.3f, 1.0f, 1.05f}, rail);
            }
            for (float dz : {-5.0f, 5.0f}) {
                float x = static_cast<float>(side) * (HalfWidth(z + dz) - 1);
                // The river is already carved into Ground here, so the pier reaches 1 m below the
                // bed, and its top stops 0.3 under the riding surface so it does not poke through.
                float top = course_.SurfaceHeight(z + dz, x) - 0.3f, bottom = Ground(z + dz, x) - 1;
                b.Box({x, 0.5f * (top + bottom), z + dz}, {1.6f, top - bottom, 1.6f}, stone);
            }
        }
        // The deck's underside, seen from the banks.
        for (float zz = z - 11; zz < z + 11; zz += 2) {
            float hw = HalfWidth(zz);
            // The slab spans 0.15 to 0.75 m below the surface, hidden from above, and its 2.05
            // length at a 2 m step overlaps the next one.
            b.Box({0, course_.SurfaceHeight(zz) - 0.45f, zz + 1}, {2 * hw, 0.6f, 2.05f}, stone);
        }
        SceneObject& o = Make("RiverBridge");
        o.AddComponent<engine::MeshHolder>(b.Build());
        o.AddComponent<engine::MeshRenderer>(white_);
        NearOnly(o);
    }

    // ------------------------------------------------------ designer's items

    void Item(const SceneryItem& s) {
        int side = s.side >= 0 ? 1 : -1;
        auto at = [&](float d) {
            // An x of 0 means not given, so the item goes to its usual distance on its side. A
            // given x places it there directly, while side still decides which way it faces.
            if (s.x != 0) return Vec3(s.x, Ground(s.z, s.x), s.z);
            return Beside(s.z, side, d);
        };
        Quat facing = Yaw(side > 0 ? 0.0f : 180.0f);
        Vec3 scale(s.scale);
        // For a building, a given x marks the near wall rather than the centre: x = 20 on a half
        // width of 4 becomes a setback of 16. Its scale stretches the height alone.
        if (s.kind == "crossing") Crossing(s.z);
        else if (s.kind == "bridge") Bridge(s.z);
        else if (s.kind == "building") Building(s.z, side, s.x != 0 ? std::fabs(s.x) - HalfWidth(s.z) : 5, s.scale);
        else if (s.kind == "lamp") Lamp(s.z, side);
        else if (s.kind == "parked_car") Car(s.z, side);
        else if (s.kind == "traffic_light") Prop("TrafficLight", models::TrafficLight(), white_, at(0.6f), facing);
        else if (s.kind == "cactus") Prop("Cactus", models::Cactus(2), white_, at(3), facing, scale);
        else if (s.kind == "rock") Prop("Rock", models::Rock(1), white_, at(5), facing, scale);
        else if (s.kind == "petrol_station") {
            Vec3 p = at(9);
            // The station covers 22 m along the course and 16 across, so it is set at the lowest
            // ground beneath it rather than at its centre's height.
            p.y = Lowest(s.z, p.x, 11, 8) - 0.05f;
            Prop("PetrolStation", models::PetrolStation(), white_, p, facing, scale);
        } else if (s.kind == "canyon_wall") CanyonWall(s.z, side, s.length > 0 ? s.length : 80);
        else if (s.kind == "tree") Tree(Prop("Tree", models::Tree(1), white_, at(4), facing, scale));
        else if (s.kind == "fence") Fence(s.z, side, s.length > 0 ? s.length : 30);
        else if (s.kind == "hay") Prop("HayStack", models::HayStack(), white_, at(6), facing, scale);
        else if (s.kind == "windmill") {
            Vec3 p = at(26);
            p.y = Lowest(s.z, p.x, 3, 3) - 0.3f;
            Quat face = Yaw(side > 0 ? -60.0f : 60.0f);  // sails turned toward the course
            Skyline(Prop("Windmill", models::WindmillTower(), white_, p, face, scale));
            // The hub's offset is scaled and turned with the tower, so it stays on the tower's
            // head at any size: at scale 2 it is 25 up and 5.2 out. Both parts go through Skyline
            // so that one is not drawn without the other.
            SceneObject& sails = Skyline(Prop("WindmillSails", models::WindmillSails(), white_,
                                      p + face * Vec3(0, 12.5f * s.scale, -2.6f * s.scale), face, scale));
            // The 20 degree roll is applied first, about the sails' own axis, and then the tower's
            // turn. Swapping the factors would tilt the sails off the tower.
            sails.transform().SetRotation(face * engine::rotation::AngleAxis(20, engine::vec3::forward));
        } else if (s.kind == "river") RiverBridge(s.z);
    }

    // Every scenery object hangs under one root, which the level preview hides
    // for its side view.
    SceneObject& Make(const char* name) { return world_.CreateObject(name, root_); }

    // The references are held without ownership, which suffices because a Layout lives no longer
    // than the BuildScenery call that makes it.
    engine::World& world_;
    engine::Transform* root_ = nullptr;
    const LevelData& level_;
    const Course& course_;
    const WorldLook& look_;
    engine::RandomGenerator random_;
    std::vector<float> rivers_;
    std::shared_ptr<engine::Material> white_, glow_;
    // The landing field's start, end and height, then the range of z that ground and props cover.
    // The constructor sets them, and the height functions depend on the first three.
    float floorStart_ = 0, floorEnd_ = 0, floorY_ = 0, first_ = 0, last_ = 0;
};

}  // namespace

bool IsSceneryKind(const std::string& kind) {
    // The match is exact, including case and underscores.
    for (const char* k : kKinds)
        if (kind == k) return true;
    return false;
}

const char* SceneryKinds() {
    // Built on the first call and kept for the program's life, so the returned pointer stays valid
    // and callers must not free it.
    static const std::string all = [] {
        std::string s;
        for (const char* k : kKinds) s += (s.empty() ? "" : ", ") + std::string(k);
        return s;
    }();
    return all.c_str();
}

void BuildScenery(engine::World& world, const LevelData& level, const Course& course) {
    // A level without a world section gets no scenery at all, not even ground or its listed items.
    if (!level.world.present) return;
    Layout(world, level, course).Build();
}

}  // namespace content
