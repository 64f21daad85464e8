// [sky_plane]: a band of clouds that stays ahead of the camera and sweeps aside at the finish.
#include "content/level_items.h"
#include "content/setpiece_models.h"
#include "setpieces/sky_box_plane_controller.h"

namespace content {
namespace {

// Sets up one band of clouds ahead of the camera. Read stores the optional [sky_plane] section as
// a SkyData entry in the level's list for this item; Build creates the cloud mesh at its starting
// place and passes the settings to SkyBoxPlaneController, which handles the following and the
// sweep at the finish. Since the section is read once, the list holds at most one entry for a
// single pass over the file.
const char* kFormat = R"([sky_plane]             # clouds that keep their share of the view
offset = 10             # distance ahead of the camera, and the base of their size
scale_factor = 1
x = 0
height = 9              # above the course start
final_x = 12            # at the finish they sweep to this world x ...
final_rotation = [0, 0, 0]   # ... and turn to these Euler angles
move_speed = 10         # rates of that sweep, per second
rotate_speed = 10
)";

struct SkyData {
    bool present = false;
    float offset = 10, scaleFactor = 1, x = 0, height = 9, finalX = 0, moveSpeed = 10, rotateSpeed = 10;
    engine::Vec3 finalRotation{0, 0, 0};
};

void Read(const toml::table& root, LevelData& level) {
    const toml::table* t = Section(root, "sky_plane");
    // Nothing is stored when the section is absent, so the loop in Build has nothing to do and the
    // level has no clouds.
    if (!t) return;
    TableReader r(*t, "[sky_plane]",
                  {"offset", "scale_factor", "x", "height", "final_x", "final_rotation", "move_speed", "rotate_speed"});
    SkyData s;
    s.present = true;
    // The lower bound keeps the distance above zero, which matters because the size of the clouds
    // is based on it.
    s.offset = r.Number("offset", s.offset, 0.5f, 1000);
    s.scaleFactor = r.Number("scale_factor", s.scaleFactor, 0.01f, 100);
    s.x = r.Number("x", s.x, -1000, 1000);
    s.height = r.Number("height", s.height, -100, 1000);
    // The fallback is the x read just above, not the struct's finalX, so x must be read first. A
    // level with x = 5 and no final_x gets 5 and makes no sideways sweep.
    s.finalX = r.Number("final_x", s.x, -1000, 1000);
    s.finalRotation = r.Vector("final_rotation", s.finalRotation, -360, 360);
    s.moveSpeed = r.Number("move_speed", s.moveSpeed, 0, 1000);
    s.rotateSpeed = r.Number("rotate_speed", s.rotateSpeed, 0, 1000);
    PlacedItems<SkyData>(level, "sky_plane").push_back(s);
}

void Build(LevelBuild& b) {
    for (const SkyData& s : PlacedItems<SkyData>(b.level, "sky_plane")) {
        engine::SceneObject& o = b.world.CreateObject("SkyBoxPlane");
        float z = b.level.rider.startZ;
        // The height is measured from the surface at the rider's start, not under the clouds. With
        // start_z 3 and offset 10 they begin at z = 13.
        o.transform().SetPosition({s.x, b.course.SurfaceHeight(z) + s.height, z + s.offset});
        models::ShowPainted(o, models::SkyPlaneMesh({1, 1, 1, 1}, {0.93f, 0.95f, 1.0f, 1}), "Clouds", true, false);
        auto& sky = o.AddComponent<SkyBoxPlaneController>();
        sky.offset = s.offset;
        sky.scaleFactor = s.scaleFactor;
        // Just the x of the final position comes from the level; y and z are passed as 0.
        sky.finalSkyboxPosition = {s.finalX, 0, 0};
        sky.finalSkyboxRotation = s.finalRotation;
        sky.moveSpeed = s.moveSpeed;
        sky.rotateSpeed = s.rotateSpeed;
    }
}

[[maybe_unused]] const bool registered = RegisterItemKind({"sky_plane", 340, kFormat, Read, Build});

}  // namespace
}  // namespace content
