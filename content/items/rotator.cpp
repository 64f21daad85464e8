// [[rotator]]: a model that turns on the spot.
#include "content/level_items.h"
#include "content/setpiece_models.h"
#include "setpieces/global_smooth_rotation.h"
#include "setpieces/wing_rotation.h"

namespace content {
namespace {

// Places models that turn where they stand. Read stores [[rotator]] entries as RotatorData, and
// Build creates the model, sets it above the course and attaches one of two components:
// WingRotation for mode "wing" or GlobalSmoothRotation for "global". The turning itself happens in
// those components.
const char* kFormat = R"([[rotator]]             # a model turning on the spot
name = "sign"           # optional, for [[constraint]] targets
model = "gem"           # see [[plane]]
z = 50
x = 0
height = 2              # above the course there
mode = "wing"           # wing: about its own axis at `speed` | global: 50 degrees per second about the vertical
axis = [0, 1, 0]        # its own axis (wing)
speed = 100             # degrees per second (wing)
)";

struct RotatorData {
    std::string name, model = "gem";
    float z = 0, x = 0, height = 2, speed = 100;
    // 0 stands for wing and 1 for global, following the order of the names passed to Choice in
    // Read.
    int mode = 0;
    engine::Vec3 axis{0, 1, 0};
};

void Read(const toml::table& root, LevelData& level) {
    auto& out = PlacedItems<RotatorData>(level, "rotator");
    for (auto& [t, where] : Entries(root, "rotator")) {
        TableReader r(*t, where, {"name", "model", "z", "x", "height", "mode", "axis", "speed"});
        RotatorData d;
        d.name = r.Text("name", "");
        // The fallback is position 5, counted from zero. In the order listed for [[plane]] that is
        // the gem, in line with the default in RotatorData, so reordering the models would change
        // it.
        d.model = models::ModelNames()[static_cast<std::size_t>(r.Choice("model", 5, models::ModelNames()))];
        d.z = r.Number("z", d.z, -kFar, kFar);
        d.x = r.Number("x", d.x, -1000, 1000);
        d.height = r.Number("height", d.height, -100, 1000);
        d.mode = r.Choice("mode", 0, {"wing", "global"});
        d.axis = r.Vector("axis", d.axis, -1, 1);
        // At the default of 100 degrees per second a full turn takes 3.6 seconds.
        d.speed = r.Number("speed", d.speed, -100000, 100000);
        out.push_back(d);
    }
}

void Build(LevelBuild& b) {
    for (const RotatorData& d : PlacedItems<RotatorData>(b.level, "rotator")) {
        engine::SceneObject& o = models::BuildModel(b.world, d.model);
        if (!d.name.empty()) o.name = d.name;
        o.transform().SetPosition({d.x, b.course.SurfaceHeight(d.z, d.x) + d.height, d.z});
        // Axis and speed go to the wing branch alone; in global mode they are read and
        // range-checked but have no effect.
        if (d.mode == 1) {
            // The model may already carry this component when BuildModel returns it, so it is
            // added just when missing and the object ends up with one.
            if (!o.GetComponent<GlobalSmoothRotation>()) o.AddComponent<GlobalSmoothRotation>();
        } else {
            auto& spin = o.AddComponent<WingRotation>();
            spin.rotationAxis = d.axis;
            spin.rotationSpeed = d.speed;
        }
    }
}

[[maybe_unused]] const bool registered = RegisterItemKind({"rotator", 370, kFormat, Read, Build});

}  // namespace
}  // namespace content
