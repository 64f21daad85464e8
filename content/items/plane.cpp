// [[plane]]: something flying straight ahead through the sky, shown one time in three.
#include "content/level_items.h"
#include "content/setpiece_models.h"
#include "setpieces/move_any_object_forward.h"

namespace content {
namespace {

// Sets models flying across the sky. Read turns [[plane]] entries into PlaneData kept in the
// level's list for this item, and Build creates the model for an entry, puts it at its start
// point, turns it to its heading and hands speed, roll and event settings to MoveAnyObjectForward.
// The motion and the decision whether to show the plane belong to that component; nothing is moved
// or drawn by lot here.
const char* kFormat = R"([[plane]]               # flies straight ahead; shown one time in three
name = "plane1"         # optional, for [[constraint]] targets
model = "plane"         # plane | balloon | blimp | ufo | kite | gem | flag | billboard | banner | crate
z = 80                  # where it starts
x = 20
height = 35             # above the course there
heading = 180           # degrees about the vertical: 0 flies along the course, 90 to +x
speed = 12              # world units per second
rotate_speed = 0        # degrees per second of roll about its heading
object_name = "Aeroplane"   # prefix of its tracking events ("Aeroplane_shown")
do_not_track = false
always_enabled = false  # true: shown every time (its "_hidden" event is then still sent)
)";

// The text fallbacks for model and object_name are given here too, while an unnamed plane keeps an
// empty name, which Build takes as no name given.
struct PlaneData {
    std::string name, model = "plane", objectName = "Aeroplane";
    float z = 0, x = 0, height = 30, heading = 0, speed = 12, rotateSpeed = 0;
    bool doNotTrack = false, alwaysEnabled = false;
};

void Read(const toml::table& root, LevelData& level) {
    auto& out = PlacedItems<PlaneData>(level, "plane");
    for (auto& [t, where] : Entries(root, "plane")) {
        TableReader r(*t, where,
                      {"name", "model", "z", "x", "height", "heading", "speed", "rotate_speed", "object_name",
                       "do_not_track", "always_enabled"});
        PlaneData p;
        p.name = r.Text("name", "");
        // Choice yields a position in ModelNames, which is turned straight back into the name
        // because BuildModel takes a name. Position 0 is the fallback.
        p.model = models::ModelNames()[static_cast<std::size_t>(r.Choice("model", 0, models::ModelNames()))];
        p.z = r.Number("z", p.z, -kFar, kFar);
        p.x = r.Number("x", p.x, -1000, 1000);
        p.height = r.Number("height", p.height, -100, 1000);
        p.heading = r.Number("heading", p.heading, -360, 360);
        p.speed = r.Number("speed", p.speed, -1000, 1000);
        p.rotateSpeed = r.Number("rotate_speed", p.rotateSpeed, -3600, 3600);
        p.objectName = r.Text("object_name", p.objectName);
        p.doNotTrack = r.Flag("do_not_track", p.doNotTrack);
        p.alwaysEnabled = r.Flag("always_enabled", p.alwaysEnabled);
        out.push_back(p);
    }
}

void Build(LevelBuild& b) {
    for (const PlaneData& p : PlacedItems<PlaneData>(b.level, "plane")) {
        engine::SceneObject& o = models::BuildModel(b.world, p.model);
        // Without a name of its own the object keeps the one BuildModel gave it, so a constraint
        // can't count on finding it by a name from the level file.
        if (!p.name.empty()) o.name = p.name;
        // The surface is sampled by z alone, so moving a plane sideways with x does not change its
        // altitude. With the surface at -14 and height 35 it starts at y = 21.
        o.transform().SetPosition({p.x, b.course.SurfaceHeight(p.z) + p.height, p.z});
        // Only the turn about the vertical is set here. A heading of 180 points the model back
        // towards the start of the course.
        o.transform().SetRotation(engine::rotation::Euler(0, p.heading, 0));
        auto& fly = o.AddComponent<MoveAnyObjectForward>();
        fly.moveSpeed = p.speed;
        fly.rotateSpeed = p.rotateSpeed;
        fly.objectName = p.objectName;
        fly.doNotTrackEvents = p.doNotTrack;
        fly.isAlwaysEnabled = p.alwaysEnabled;
    }
}

[[maybe_unused]] const bool registered = RegisterItemKind({"plane", 320, kFormat, Read, Build});

}  // namespace
}  // namespace content
