#include "content/level_scene.h"

#include "content/character_rig.h"
#include "content/course.h"
#include "content/level_cameras.h"
#include "content/layers.h"
#include "core/events_controller.h"
#include "core/game_manager.h"
#include "core/physicmaterial_controller.h"
#include "core/player_controller.h"
#include "core/save_points_controller.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "screens/ui_controller.h"
#include "track/breakable_window.h"
#include "track/dead_zone.h"
#include "track/game_ending_obstacle.h"
#include "track/multiplier_cube.h"
#include "track/obstacle_controller_on_way.h"
#include "track/obstacle_state_handler.h"
#include "track/speed_decreaser.h"
#include "track/speed_increaser.h"

namespace content {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

std::shared_ptr<engine::Material> Paint(Color c, const std::string& name, const std::string& label = "") {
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

// An object standing on the course at (x, z), turned to the surface.
SceneObject& Place(engine::World& w, const Course& course, const std::string& name, const Box& b) {
    SceneObject& o = w.CreateObject(name);
    Vec3 up = course.Normal(b.z);
    Vec3 base(b.x, course.SurfaceHeight(b.z, b.x), b.z);
    o.transform().SetPosition(base + up * (b.size.y * 0.5f + b.lift + 0.01f));
    o.transform().SetRotation(course.Attitude(b.z));
    return o;
}

// A trigger volume tall enough that the rider's root and body pass through it.
SceneObject& Zone(engine::World& w, const Course& course, const std::string& name, const Box& b, float minHeight) {
    Box tall = b;
    tall.size.y = std::max(b.size.y, minHeight);
    SceneObject& o = Place(w, course, name, tall);
    o.layer = layers::kDefault;
    o.AddComponent<engine::BoxCollider>(tall.size).isTrigger = true;
    return o;
}

// A thin coloured plate on the ground, the visible part of a zone.
void Plate(engine::World& w, SceneObject& zone, const Box& b, float zoneHeight, Color c, const char* name) {
    SceneObject& plate = w.CreateObject(name, &zone.transform());
    plate.transform().SetLocalPosition({0, -zoneHeight * 0.5f + 0.03f, 0});
    Show(plate, engine::Mesh::Box({b.size.x, 0.04f, b.size.z}), Paint(c, name));
}

}  // namespace

void BuildLevelScene(engine::World& world, const LevelData& level) {
    world.CreateObject("EventsController").AddComponent<EventsController>();
    world.CreateObject("GameManager").AddComponent<GameManager>();
    SavePointsController& savePoints = world.CreateObject("SavePointsController").AddComponent<SavePointsController>();
    world.CreateObject("UIController").AddComponent<UIController>();

    engine::PhysicsWorld& physics = world.Subsystem<engine::PhysicsWorld>();
    layers::SetUpCollisionTable(physics);

    auto friction = std::make_shared<engine::PhysicsMaterial>();
    friction->staticFriction = friction->dynamicFriction = level.friction.initial;
    auto& frictionControl = world.CreateObject("PhysicmaterialController").AddComponent<PhysicmaterialController>();
    frictionControl.physicMaterial = friction;
    frictionControl.FrictionOnVehcile = level.friction.onVehicle;
    frictionControl.FrictionOnRagdoll = level.friction.onRagdoll;
    frictionControl.FrictionOnGameEnding = level.friction.onGameEnding;

    // The sun.
    SceneObject& sun = world.CreateObject("Sun");
    sun.transform().SetRotation(engine::rotation::Euler(50, -35, 0));
    sun.AddComponent<engine::DirectionalLight>().MakeSun();

    // The course.
    Course course(level);
    SceneObject& ground = world.CreateObject("Course");
    ground.tag = "Ground";
    ground.layer = layers::kGround;
    auto ribbon = course.BuildMesh();
    ground.AddComponent<engine::MeshHolder>(ribbon);
    // The course itself is slick: friction combines by average, so the rider's
    // material alone decides how much grip each phase of the ride has.
    auto slick = std::make_shared<engine::PhysicsMaterial>();
    slick->staticFriction = slick->dynamicFriction = 0;
    ground.AddComponent<engine::MeshCollider>(course.BuildCollisionMesh()).material = slick;
    // The ground only receives shadows: casting it would fill the whole shadow map.
    auto asphalt = Paint({1, 1, 1, 1}, "Asphalt");
    asphalt->shininess = 0;  // matte
    ground.AddComponent<engine::MeshRenderer>(asphalt).castShadows = false;

    // The rider, on the course at its start.
    float startZ = level.rider.startZ;
    RiderRig rig = BuildRider(world, level, Vec3(0, course.SurfaceHeight(startZ) + 0.12f, startZ), friction);
    BuildLevelCameras(world, level, course, rig);

    for (const Obstacle& o : level.obstacles) {
        SceneObject& obj = Place(world, course, "Obstacle", o);
        obj.tag = "Obstacle";
        obj.layer = layers::kObstacles;
        // The collider stops 12 cm above the ground: bodies resting on the
        // course would otherwise test against it every step. Only a fallen
        // obstacle settles those centimetres into the ground.
        constexpr float kClearance = 0.12f;
        float height = std::max(0.05f, o.size.y - kClearance);
        obj.AddComponent<engine::BoxCollider>(Vec3(o.size.x, height, o.size.z), Vec3(0, (o.size.y - height) * 0.5f, 0));
        std::shared_ptr<engine::Mesh> mesh = o.shape == "cylinder"
                                                 ? engine::Mesh::Cylinder(0.5f * std::min(o.size.x, o.size.z), o.size.y)
                                                 : engine::Mesh::Box(o.size);
        Show(obj, mesh, Paint(o.shape == "barrier" ? Color{1, 0.85f, 0.2f, 1} : Color{0.93f, 0.27f, 0.22f, 1}, "Obstacle"));
        if (o.hasBody) {
            auto& body = obj.AddComponent<engine::RigidBody>();
            body.mass = o.mass;
        }
        obj.AddComponent<ObstacleControllerOnWay>().isPhysicsEnabled = o.physics;
        if (o.resetOnRespawn && o.hasBody) obj.AddComponent<ObstacleStateHandler>();
    }
    for (const Box& b : level.deadZones) {
        SceneObject& zone = Zone(world, course, "DeadZone", b, b.size.y);
        zone.AddComponent<DeadZone>();
    }
    std::vector<SavePoint*> byId(level.savePoints.size(), nullptr);
    for (const SavePointData& s : level.savePoints) {
        SceneObject& zone = Zone(world, course, "SavePoint", s, 4);
        SceneObject& spawn = world.CreateObject("SpawnPosition");
        spawn.transform().SetPosition({s.spawnX, course.SurfaceHeight(s.spawnZ, s.spawnX) + 0.05f, s.spawnZ});
        auto& point = zone.AddComponent<SavePoint>();
        point.ID = s.id;
        point.SpawnPosition = spawn.transform();
        byId[static_cast<std::size_t>(s.id)] = &point;
        Plate(world, zone, s, 4, {0.3f, 0.85f, 1.0f, 1}, "SavePointLine");
    }
    for (SavePoint* p : byId) savePoints.SavePointColliders.emplace_back(p);
    for (const SpeedPad& p : level.speedPads) {
        SceneObject& zone = Zone(world, course, "SpeedIncreaser", p, 3);
        auto& pad = zone.AddComponent<SpeedIncreaser>();
        pad.speed = p.speed;
        pad.drag = p.drag;
        pad.dragDuration = p.dragDuration;
        pad.effectDuration = p.effectDuration;
        pad.isAlwaysEnabled = p.alwaysEnabled;
        pad.doNotPlaySpeedFxParticles = p.noFx;
        Plate(world, zone, p, 3, {0.2f, 1.0f, 0.45f, 1}, "BoostPad");
    }
    for (const Box& b : level.slowPatches) {
        SceneObject& zone = Zone(world, course, "SpeedDecreaser", b, 3);
        zone.AddComponent<SpeedDecreaser>();
        Plate(world, zone, b, 3, {0.55f, 0.35f, 0.2f, 1}, "SlowPatch");
    }

    if (level.finish.present) {
        const Finish& f = level.finish;
        float finishY = course.SurfaceHeight(f.z);
        // The finish obstacle: a trigger wall across the course, striped so it reads.
        SceneObject& wall = world.CreateObject("GameEndingObstacle");
        wall.transform().SetPosition({0, finishY + f.size.y * 0.5f, f.z});
        wall.AddComponent<engine::BoxCollider>(f.size).isTrigger = true;
        wall.AddComponent<GameEndingObstacle>();
        Show(wall, engine::Mesh::Box({f.size.x, f.size.y * 0.3f, f.size.z}), Paint({1, 0.8f, 0.1f, 1}, "FinishBar"));
        for (float side : {-1.0f, 1.0f}) {
            SceneObject& post = world.CreateObject("FinishPost", &wall.transform());
            post.transform().SetLocalPosition({side * (f.size.x * 0.5f + 0.3f), 0, 0});
            Show(post, engine::Mesh::Box({0.5f, f.size.y + 2, 0.5f}), Paint({0.15f, 0.15f, 0.2f, 1}, "FinishPost"));
        }
        // The landing field behind it.
        float floorY = finishY - f.floorDrop;
        SceneObject& floor = world.CreateObject("FinishFloor");
        floor.tag = "Ground";
        floor.layer = layers::kGround;
        float floorStart = std::min(f.z, course.Length());
        floor.transform().SetPosition({0, floorY - 0.5f, floorStart + f.floorLength * 0.5f});
        floor.AddComponent<engine::BoxCollider>(Vec3(30, 1, f.floorLength)).material = slick;
        auto lawn = Paint({0.55f, 0.85f, 0.45f, 1}, "Lawn");
        lawn->shininess = 0;
        Show(floor, engine::Mesh::Box({30, 1, f.floorLength}), lawn);
        floor.GetComponent<engine::MeshRenderer>()->castShadows = false;

        for (const Pane& p : level.panes) {
            SceneObject& pane = world.CreateObject("BreakableWindow");
            pane.layer = layers::kGlass;
            pane.transform().SetPosition({0, finishY + p.height, p.z});
            pane.transform().SetLocalScale({p.width, p.tall, 1});
            pane.AddComponent<engine::BoxCollider>(Vec3(1, 1, 0.1f)).isTrigger = true;
            char label[16];
            std::snprintf(label, sizeof label, "x%g", static_cast<double>(p.multiplier));
            Show(pane, engine::Mesh::Box({1, 1, 0.05f}), Paint({0.6f, 0.85f, 1.0f, 0.35f}, "Glass", label));
            auto& window = pane.AddComponent<BreakableWindow>();
            window.layer = static_cast<std::uint32_t>(layers::kGlass);
            window.partsX = p.partsX;
            window.partsY = p.partsY;
            window.health = p.health;
            window.scoreMultiplier = p.multiplier;
            window.displayGlassBreaking = p.displayGlassBreaking;
            window.destroyPhysicsTime = p.destroyPhysicsTime;
            window.destroySplintersTime = p.destroySplintersTime;
            // Confetti bursts where the pane breaks.
            SceneObject& confetti = world.CreateObject("Confetti");
            confetti.transform().SetPosition(pane.transform().position());
            engine::ParticleSystem& burst = engine::particles::Confetti(confetti);
            burst.playOnEnable = false;
            window.confettiParticles = burst;
        }
        for (const Cube& c : level.cubes) {
            SceneObject& cube = world.CreateObject("MultiplierCube");
            cube.transform().SetPosition({c.x, floorY + c.size.y * 0.5f + c.lift, c.z});
            cube.AddComponent<engine::BoxCollider>(c.size).isTrigger = true;
            cube.AddComponent<MultiplierCube>();
            char label[16];
            std::snprintf(label, sizeof label, "x%g", static_cast<double>(c.multiplier));
            Show(cube, engine::Mesh::Box(c.size), Paint({0.95f, 0.4f, 0.75f, 1}, "Cube", label));
        }
    }
}

}  // namespace content
