// [[obstacle]]: what throws the rider off.
#include <algorithm>
#include <set>

#include "content/layers.h"
#include "content/level_items.h"
#include "content/scene_parts.h"
#include "content/world_look.h"
#include "content/scenery_models.h"
#include "track/obstacle_controller_on_way.h"
#include "track/obstacle_state_handler.h"

namespace content {
namespace {

const char* kFormat = R"([[obstacle]]            # z along the course, x across it
z = 45
x = 0
size = [3, 1.6, 1]
lift = 0                # extra height above the surface
physics = true          # tumbles when hit
reset = true            # back in place at a respawn
body = true             # a body of its own
mass = 30               # kg
shape = "box"           # box | cylinder | barrier | crate | car | barrel | rock | log | hay_bale
)";

void Read(const toml::table& root, LevelData& level) {
    for (auto& [t, where] : Entries(root, "obstacle")) {
        TableReader r(*t, where, BoxKeys({"physics", "reset", "body", "mass", "shape"}));
        Obstacle o;
        ReadBox(r, o, {2, 1.5f, 1});
        o.physics = r.Flag("physics", o.physics);
        o.resetOnRespawn = r.Flag("reset", o.resetOnRespawn);
        o.hasBody = r.Flag("body", o.hasBody);
        o.mass = r.Number("mass", o.mass, 0.1f, 100000);
        o.shape = r.Text("shape", o.shape);
        static const std::set<std::string> shapes = {"box",    "cylinder", "barrier", "crate",   "car",
                                                     "barrel", "rock",     "log",     "hay_bale"};
        if (!shapes.count(o.shape))
            throw LevelFault{r.LineOfKey("shape"), "shape '" + o.shape + "' in " + where +
                                                       " is not box, cylinder, barrier, crate, car, barrel, rock, log "
                                                       "or hay_bale"};
        level.obstacles.push_back(o);
    }
}

void Build(LevelBuild& b) {
    for (const Obstacle& o : b.level.obstacles) {
        engine::SceneObject& obj = Place(b.world, b.course, "Obstacle", o);
        obj.tag = "Obstacle";
        obj.layer = layers::kObstacles;
        // The collider stops 12 cm above the ground: bodies resting on the
        // course would otherwise test against it every step. Only a fallen
        // obstacle settles those centimetres into the ground.
        constexpr float kClearance = 0.12f;
        float height = std::max(0.05f, o.size.y - kClearance);
        obj.AddComponent<engine::BoxCollider>(engine::Vec3(o.size.x, height, o.size.z),
                                              engine::Vec3(0, (o.size.y - height) * 0.5f, 0));
        // The model fits the collider's box and carries its own colours.
        auto painted = Paint({1, 1, 1, 1}, "Obstacle");
        painted->shininess = 0.25f;
        Show(obj, models::Obstacle(o.shape, o.size, static_cast<int>(&o - b.level.obstacles.data())), painted);
        // Past the fog's end an obstacle is all fog colour on the fogged course.
        if (b.level.world.present)
            obj.GetComponent<engine::MeshRenderer>()->drawDistance = LookOf(b.level.world.kind).fogEnd;
        if (o.hasBody) {
            auto& body = obj.AddComponent<engine::RigidBody>();
            body.mass = o.mass;
        }
        obj.AddComponent<ObstacleControllerOnWay>().isPhysicsEnabled = o.physics;
        if (o.resetOnRespawn && o.hasBody) obj.AddComponent<ObstacleStateHandler>();
    }
}

[[maybe_unused]] const bool registered = RegisterItemKind({"obstacle", 100, kFormat, Read, Build});

}  // namespace
}  // namespace content
