#include "content/level_file.h"

#include <toml++/toml.h>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

namespace content {

std::string LevelError::Describe() const {
    std::ostringstream out;
    out << file;
    if (line > 0) out << ":" << line;
    out << ": " << reason;
    return out.str();
}

namespace {

// Thrown inside the reader, caught at the top: the first fault ends the read.
struct Fault {
    int line;
    std::string reason;
};

int LineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

class Reader {
public:
    explicit Reader(const toml::table& t, std::string where, std::initializer_list<const char*> keys)
        : table_(t), where_(std::move(where)) {
        std::set<std::string> known(keys.begin(), keys.end());
        for (auto& [k, v] : t) {
            if (!known.count(std::string(k.str())))
                throw Fault{LineOf(v), "unknown key '" + std::string(k.str()) + "' in " + where_};
        }
    }

    float Number(const char* key, float fallback, float min, float max) const {
        const toml::node* n = table_.get(key);
        if (!n) return fallback;
        std::optional<double> v = n->value<double>();
        if (!v) throw Fault{LineOf(*n), std::string(key) + " in " + where_ + " must be a number"};
        if (!std::isfinite(*v) || *v < min || *v > max) {
            std::ostringstream r;
            r << key << " in " << where_ << " is " << *v << ", outside " << min << " to " << max;
            throw Fault{LineOf(*n), r.str()};
        }
        return static_cast<float>(*v);
    }
    int Integer(const char* key, int fallback, int min, int max) const {
        const toml::node* n = table_.get(key);
        if (!n) return fallback;
        std::optional<std::int64_t> v = n->value_exact<std::int64_t>();
        if (!v) throw Fault{LineOf(*n), std::string(key) + " in " + where_ + " must be a whole number"};
        if (*v < min || *v > max) {
            std::ostringstream r;
            r << key << " in " << where_ << " is " << *v << ", outside " << min << " to " << max;
            throw Fault{LineOf(*n), r.str()};
        }
        return static_cast<int>(*v);
    }
    bool Flag(const char* key, bool fallback) const {
        const toml::node* n = table_.get(key);
        if (!n) return fallback;
        std::optional<bool> v = n->value_exact<bool>();
        if (!v) throw Fault{LineOf(*n), std::string(key) + " in " + where_ + " must be true or false"};
        return *v;
    }
    std::string Text(const char* key, const std::string& fallback) const {
        const toml::node* n = table_.get(key);
        if (!n) return fallback;
        std::optional<std::string> v = n->value_exact<std::string>();
        if (!v) throw Fault{LineOf(*n), std::string(key) + " in " + where_ + " must be text"};
        return *v;
    }
    engine::Vec3 Vector(const char* key, engine::Vec3 fallback, float min, float max) const {
        const toml::node* n = table_.get(key);
        if (!n) return fallback;
        const toml::array* a = n->as_array();
        if (!a || a->size() != 3)
            throw Fault{LineOf(*n), std::string(key) + " in " + where_ + " must be [x, y, z]"};
        engine::Vec3 out;
        for (int i = 0; i < 3; ++i) {
            std::optional<double> v = (*a)[static_cast<std::size_t>(i)].value<double>();
            if (!v || !std::isfinite(*v) || *v < min || *v > max) {
                std::ostringstream r;
                r << key << " in " << where_ << " must hold three numbers from " << min << " to " << max;
                throw Fault{LineOf(*n), r.str()};
            }
            out[i] = static_cast<float>(*v);
        }
        return out;
    }
    int Line() const { return LineOf(table_); }
    const toml::table& table() const { return table_; }

private:
    const toml::table& table_;
    std::string where_;
};

// Every [[name]] entry of the file, each with its description for errors.
std::vector<std::pair<const toml::table*, std::string>> Entries(const toml::table& root, const char* name) {
    std::vector<std::pair<const toml::table*, std::string>> out;
    const toml::node* n = root.get(name);
    if (!n) return out;
    const toml::array* a = n->as_array();
    if (!a) throw Fault{LineOf(*n), std::string(name) + " must be written as [[" + name + "]] entries"};
    for (std::size_t i = 0; i < a->size(); ++i) {
        const toml::table* t = (*a)[i].as_table();
        if (!t) throw Fault{LineOf((*a)[i]), std::string(name) + " entries must be tables"};
        out.emplace_back(t, "[[" + std::string(name) + "]] #" + std::to_string(i + 1));
    }
    return out;
}

const toml::table* Section(const toml::table& root, const char* name) {
    const toml::node* n = root.get(name);
    if (!n) return nullptr;
    const toml::table* t = n->as_table();
    if (!t) throw Fault{LineOf(*n), std::string("[") + name + "] must be a table"};
    return t;
}

constexpr float kFar = 100000.0f;  // world units: no course is longer

void ReadBox(const Reader& r, Box& b, engine::Vec3 defaultSize) {
    b.z = r.Number("z", b.z, -kFar, kFar);
    b.x = r.Number("x", b.x, -100, 100);
    b.size = r.Vector("size", defaultSize, 0.01f, 1000);
    b.lift = r.Number("lift", b.lift, -100, 100);
}

#define BOX_KEYS "z", "x", "size", "lift"

LevelData Read(const toml::table& root, const std::string& file) {
    LevelData level;
    level.file = file;
    Reader top(root, "the file",
               {"level", "rider", "friction", "alignment", "segment", "obstacle", "dead_zone",
                "save_point", "speed_pad", "slow_patch", "finish", "pane", "cube"});

    if (const toml::table* t = Section(root, "level")) {
        Reader r(*t, "[level]", {"name"});
        level.name = r.Text("name", "");
    }
    if (const toml::table* t = Section(root, "rider")) {
        Reader r(*t, "[rider]",
                 {"vehicle", "start_z", "min_x", "max_x", "speed", "throw_min", "throw_max",
                  "grace_duration", "grace_push", "dance_offset", "camera_offset", "flip_time",
                  "flip_curve", "loose_timer", "max_valid_respawn", "mass"});
        Rider& rd = level.rider;
        std::string vehicle = r.Text("vehicle", "SkateBoard");
        if (vehicle == "SkateBoard") rd.vehicle = Vehicle::SkateBoard;
        else if (vehicle == "RollerSkate") rd.vehicle = Vehicle::RollerSkate;
        else if (vehicle == "Bicycle") rd.vehicle = Vehicle::Bicycle;
        else
            throw Fault{LineOf(*t->get("vehicle")),
                        "vehicle '" + vehicle + "' is not one of SkateBoard, RollerSkate, Bicycle"};
        rd.startZ = r.Number("start_z", rd.startZ, -kFar, kFar);
        rd.minX = r.Number("min_x", rd.minX, -100, 100);
        rd.maxX = r.Number("max_x", rd.maxX, -100, 100);
        if (rd.minX > rd.maxX) throw Fault{r.Line(), "min_x in [rider] is above max_x"};
        rd.speed = r.Number("speed", rd.speed, 0, 1000);
        rd.throwMin = r.Number("throw_min", rd.throwMin, 0, 10000);
        rd.throwMax = r.Number("throw_max", rd.throwMax, 0, 10000);
        if (rd.throwMin > rd.throwMax) throw Fault{r.Line(), "throw_min in [rider] is above throw_max"};
        rd.graceDuration = r.Number("grace_duration", rd.graceDuration, -10, 60);
        rd.gracePush = r.Number("grace_push", rd.gracePush, -100000, 100000);
        rd.danceOffset = r.Number("dance_offset", rd.danceOffset, -10, 10);
        rd.cameraOffset = r.Vector("camera_offset", rd.cameraOffset, -100, 100);
        rd.flipTime = r.Number("flip_time", rd.flipTime, 0.05f, 10);
        rd.looseTimer = r.Number("loose_timer", rd.looseTimer, 0, 60);
        rd.maxValidRespawn = r.Integer("max_valid_respawn", rd.maxValidRespawn, 0, 100);
        rd.mass = r.Number("mass", rd.mass, 1, 1000);
        if (const toml::node* n = t->get("flip_curve")) {
            const toml::array* a = n->as_array();
            if (!a) throw Fault{LineOf(*n), "flip_curve in [rider] must be a list of [time, value] keys"};
            for (const toml::node& k : *a) {
                const toml::array* key = k.as_array();
                std::optional<double> kt = key && key->size() == 2 ? (*key)[0].value<double>() : std::nullopt;
                std::optional<double> kv = key && key->size() == 2 ? (*key)[1].value<double>() : std::nullopt;
                if (!kt || !kv) throw Fault{LineOf(k), "each flip_curve key must be [time, value]"};
                rd.flipCurve.push_back({static_cast<float>(*kt), static_cast<float>(*kv), 0, 0});
            }
        }
    }
    if (const toml::table* t = Section(root, "friction")) {
        Reader r(*t, "[friction]", {"initial", "on_vehicle", "on_ragdoll", "on_game_ending"});
        Friction& f = level.friction;
        f.initial = r.Number("initial", f.initial, 0, 10);
        f.onVehicle = r.Number("on_vehicle", f.onVehicle, 0, 10);
        f.onRagdoll = r.Number("on_ragdoll", f.onRagdoll, 0, 10);
        f.onGameEnding = r.Number("on_game_ending", f.onGameEnding, 0, 10);
    }
    if (const toml::table* t = Section(root, "alignment")) {
        Reader r(*t, "[alignment]",
                 {"lerp_damp_time", "min_distance", "max_distance", "raycast_length", "bicycle_raycast_length"});
        Alignment& a = level.alignment;
        a.lerpDampTime = r.Number("lerp_damp_time", a.lerpDampTime, -10, 10);
        a.minDistance = r.Number("min_distance", a.minDistance, -100, 100);
        a.maxDistance = r.Number("max_distance", a.maxDistance, -100, 100);
        a.raycastLength = r.Number("raycast_length", a.raycastLength, 0, 10000);
        a.bicycleRaycastLength = r.Number("bicycle_raycast_length", a.bicycleRaycastLength, 0, 10000);
    }
    if (level.alignment.minDistance == level.alignment.maxDistance) {
        const toml::table* t = Section(root, "alignment");
        throw Fault{t ? LineOf(*t) : 0,
                    "min_distance and max_distance in [alignment] are equal; the in-air blend would divide "
                    "by zero: keep them apart"};
    }

    for (auto& [t, where] : Entries(root, "segment")) {
        Reader r(*t, where, {"length", "slope", "bank", "width", "gap"});
        Segment s;
        s.length = r.Number("length", s.length, 0.5f, 10000);
        s.slope = r.Number("slope", s.slope, -60, 60);
        s.bank = r.Number("bank", s.bank, -45, 45);
        s.width = r.Number("width", s.width, 1, 200);
        s.gap = r.Flag("gap", s.gap);
        level.segments.push_back(s);
    }
    if (level.segments.empty()) throw Fault{0, "the level has no [[segment]]: a course needs at least one"};

    for (auto& [t, where] : Entries(root, "obstacle")) {
        Reader r(*t, where, {BOX_KEYS, "physics", "reset", "body", "mass", "shape"});
        Obstacle o;
        ReadBox(r, o, {2, 1.5f, 1});
        o.physics = r.Flag("physics", o.physics);
        o.resetOnRespawn = r.Flag("reset", o.resetOnRespawn);
        o.hasBody = r.Flag("body", o.hasBody);
        o.mass = r.Number("mass", o.mass, 0.1f, 100000);
        o.shape = r.Text("shape", o.shape);
        if (o.shape != "box" && o.shape != "cylinder" && o.shape != "barrier")
            throw Fault{LineOf(*t->get("shape")), "shape '" + o.shape + "' in " + where + " is not box, cylinder or barrier"};
        level.obstacles.push_back(o);
    }
    for (auto& [t, where] : Entries(root, "dead_zone")) {
        Reader r(*t, where, {BOX_KEYS});
        Box b;
        ReadBox(r, b, {20, 2, 4});
        level.deadZones.push_back(b);
    }
    std::set<int> ids;
    for (auto& [t, where] : Entries(root, "save_point")) {
        Reader r(*t, where, {BOX_KEYS, "id", "spawn_z", "spawn_x"});
        SavePointData s;
        ReadBox(r, s, {12, 4, 1});
        s.id = r.Integer("id", static_cast<int>(level.savePoints.size()), 0, 1000);
        s.spawnZ = r.Number("spawn_z", s.z + 1, -kFar, kFar);
        s.spawnX = r.Number("spawn_x", 0, -100, 100);
        if (!ids.insert(s.id).second) throw Fault{r.Line(), "two save points have id " + std::to_string(s.id)};
        level.savePoints.push_back(s);
    }
    for (std::size_t i = 0; i < level.savePoints.size(); ++i)
        if (!ids.count(static_cast<int>(i)))
            throw Fault{0, "save point ids must run from 0 to " + std::to_string(level.savePoints.size() - 1) +
                               "; id " + std::to_string(i) + " is missing"};
    for (auto& [t, where] : Entries(root, "speed_pad")) {
        Reader r(*t, where, {BOX_KEYS, "speed", "drag", "drag_duration", "effect_duration", "always_enabled", "no_fx"});
        SpeedPad p;
        ReadBox(r, p, {4, 0.2f, 4});
        p.speed = r.Number("speed", p.speed, 0, 10);
        p.drag = r.Number("drag", p.drag, 0, 100);
        p.dragDuration = r.Number("drag_duration", p.dragDuration, 0, 60);
        p.effectDuration = r.Number("effect_duration", p.effectDuration, 0, 60);
        p.alwaysEnabled = r.Flag("always_enabled", p.alwaysEnabled);
        p.noFx = r.Flag("no_fx", p.noFx);
        level.speedPads.push_back(p);
    }
    for (auto& [t, where] : Entries(root, "slow_patch")) {
        Reader r(*t, where, {BOX_KEYS});
        Box b;
        ReadBox(r, b, {6, 0.2f, 6});
        level.slowPatches.push_back(b);
    }
    if (const toml::table* t = Section(root, "finish")) {
        Reader r(*t, "[finish]", {"z", "size", "floor_length", "floor_drop"});
        Finish& f = level.finish;
        f.present = true;
        f.z = r.Number("z", f.z, -kFar, kFar);
        f.size = r.Vector("size", f.size, 0.01f, 1000);
        f.floorLength = r.Number("floor_length", f.floorLength, 5, 1000);
        f.floorDrop = r.Number("floor_drop", f.floorDrop, 0, 100);
    }
    for (auto& [t, where] : Entries(root, "pane")) {
        Reader r(*t, where, {"z", "height", "width", "tall", "multiplier", "health", "parts_x", "parts_y",
                             "display_glass_breaking", "destroy_physics_time", "destroy_splinters_time"});
        Pane p;
        p.z = r.Number("z", p.z, -kFar, kFar);
        p.height = r.Number("height", p.height, -100, 100);
        p.width = r.Number("width", p.width, 0.1f, 200);
        p.tall = r.Number("tall", p.tall, 0.1f, 200);
        p.multiplier = r.Number("multiplier", p.multiplier, 0, 1000);
        p.health = r.Number("health", p.health, 0, 100000);
        p.partsX = r.Integer("parts_x", p.partsX, 1, 40);
        p.partsY = r.Integer("parts_y", p.partsY, 1, 40);
        p.displayGlassBreaking = r.Flag("display_glass_breaking", p.displayGlassBreaking);
        p.destroyPhysicsTime = r.Number("destroy_physics_time", p.destroyPhysicsTime, -1, 600);
        p.destroySplintersTime = r.Number("destroy_splinters_time", p.destroySplintersTime, -1, 600);
        level.panes.push_back(p);
    }
    for (auto& [t, where] : Entries(root, "cube")) {
        Reader r(*t, where, {BOX_KEYS, "multiplier"});
        Cube c;
        ReadBox(r, c, {3, 1, 3});
        c.multiplier = r.Number("multiplier", c.multiplier, 0, 1000);
        level.cubes.push_back(c);
    }
    if (!level.panes.empty() && !level.finish.present)
        throw Fault{0, "the level has panes but no [finish]; panes stand behind the finish obstacle"};
    return level;
}

}  // namespace

LevelLoad ParseLevel(std::string_view text, const std::string& name) {
    LevelLoad out;
    try {
        toml::table root = toml::parse(text, name);
        out.level = Read(root, name);
    } catch (const toml::parse_error& e) {
        out.error = {name, static_cast<int>(e.source().begin.line), std::string(e.description())};
    } catch (const Fault& f) {
        out.error = {name, f.line, f.reason};
    }
    return out;
}

LevelLoad LoadLevelFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, {path.string(), 0, "cannot open the file: check the path"}};
    std::ostringstream text;
    text << in.rdbuf();
    return ParseLevel(text.str(), path.string());
}

}  // namespace content
