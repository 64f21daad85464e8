/*
 * Puts named objects on the course and gives them a mesh to see or a volume to trigger. Zone is
 * Place with a heightened box and a trigger collider, and Plate hangs a thin mesh under the zone
 * made that way.
 */
#include "content/scene_parts.h"

#include <algorithm>

#include "content/layers.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"

namespace content {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

std::shared_ptr<engine::Material> Paint(Color c, const std::string& name, const std::string& label) {
    auto m = std::make_shared<engine::Material>();
    m->name = name;
    m->color = c;
    m->label = label;
    return m;
}

void Show(SceneObject& o, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material) {
    o.AddComponent<engine::MeshHolder>(std::move(mesh));
    o.AddComponent<engine::MeshRenderer>(std::move(material));
}

SceneObject& Place(engine::World& w, const Course& course, const std::string& name, const Box& b) {
    SceneObject& o = w.CreateObject(name);
    Vec3 up = course.Normal(b.z);
    Vec3 base(b.x, course.SurfaceHeight(b.z, b.x), b.z);
    // The position is the box's centre, so it moves out along the normal by half the height. A box
    // 1 high with no lift sits at 0.51, which leaves a gap of 0.01 above the surface.
    o.transform().SetPosition(base + up * (b.size.y * 0.5f + b.lift + 0.01f));
    o.transform().SetRotation(course.Attitude(b.z));
    return o;
}

SceneObject& Zone(engine::World& w, const Course& course, const std::string& name, const Box& b, float minHeight) {
    Box tall = b;
    // Raised before Place runs, so that the taller box still stands on the ground and does not
    // sink into it.
    tall.size.y = std::max(b.size.y, minHeight);
    SceneObject& o = Place(w, course, name, tall);
    o.layer = layers::kDefault;
    o.AddComponent<engine::BoxCollider>(tall.size).isTrigger = true;
    return o;
}

void Plate(engine::World& w, SceneObject& zone, const Box& b, float zoneHeight, Color c, const char* name) {
    SceneObject& plate = w.CreateObject(name, &zone.transform());
    // Measured from the zone's centre, so zoneHeight must be the raised height, not b.size.y. For
    // a height of 3 the plate is centred at -1.47 and lies 0.01 to 0.05 above the zone's
    // underside.
    plate.transform().SetLocalPosition({0, -zoneHeight * 0.5f + 0.03f, 0});
    Show(plate, engine::Mesh::Box({b.size.x, 0.04f, b.size.z}), Paint(c, name));
}

}  // namespace content
