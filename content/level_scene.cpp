#include "content/level_scene.h"

#include "content/character_rig.h"
#include "content/course.h"
#include "content/layers.h"
#include "content/level_cameras.h"
#include "content/level_items.h"
#include "content/level_sounds.h"
#include "content/level_pages.h"
#include "content/scene_parts.h"
#include "content/world_look.h"
#include "core/events_controller.h"
#include "economy/progress_keys.h"
#include "engine/storage/storage.h"
#include "core/game_manager.h"
#include "core/physicmaterial_controller.h"
#include "core/player_controller.h"
#include "core/save_points_controller.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "screens/ui_controller.h"

namespace content {

using engine::SceneObject;
using engine::Vec3;

void BuildLevelScene(engine::World& world, const LevelData& level) {
    world.CreateObject("EventsController").AddComponent<EventsController>();
    {
        SceneObject& state = world.CreateObject("GameManager");
        auto& game = state.AddComponent<GameManager>();
        game.audioSource = state.AddComponent<engine::AudioSource>();  // the coin pickups
    }
    SavePointsController& savePoints = world.CreateObject("SavePointsController").AddComponent<SavePointsController>();
    UIController& ui = world.CreateObject("UIController").AddComponent<UIController>();

    engine::PhysicsWorld& physics = world.Subsystem<engine::PhysicsWorld>();
    layers::SetUpCollisionTable(physics);

    auto friction = std::make_shared<engine::PhysicsMaterial>();
    friction->staticFriction = friction->dynamicFriction = level.friction.initial;
    auto& frictionControl = world.CreateObject("PhysicmaterialController").AddComponent<PhysicmaterialController>();
    frictionControl.physicMaterial = friction;
    frictionControl.FrictionOnVehcile = level.friction.onVehicle;
    frictionControl.FrictionOnRagdoll = level.friction.onRagdoll;
    frictionControl.FrictionOnGameEnding = level.friction.onGameEnding;

    // The sun, and the world's light.
    const WorldLook* look = level.world.present ? &LookOf(level.world.kind) : nullptr;
    SceneObject& sun = world.CreateObject("Sun");
    sun.transform().SetRotation(look ? engine::rotation::Euler(look->sunEuler) : engine::rotation::Euler(50, -35, 0));
    auto& light = sun.AddComponent<engine::DirectionalLight>();
    light.MakeSun();
    if (look) {
        light.color = look->sun;
        light.intensity = look->sunIntensity;
        light.ambient = look->ambient;
    }

    // The course.
    Course course(level);
    SceneObject& ground = world.CreateObject("Course");
    ground.tag = "Ground";
    ground.layer = layers::kGround;
    Course::Paint paint;
    if (look) paint = {look->asphalt, look->stripe, look->kerb};
    auto ribbon = course.BuildMesh(paint);
    ground.AddComponent<engine::MeshHolder>(ribbon);
    // The course itself is slick: friction combines by average, so the rider's
    // material alone decides how much grip each phase of the ride has.
    auto slick = std::make_shared<engine::PhysicsMaterial>();
    slick->staticFriction = slick->dynamicFriction = 0;
    for (auto& chunk : course.BuildCollisionMeshes()) ground.AddComponent<engine::MeshCollider>(chunk).material = slick;
    // The ground only receives shadows: casting it would fill the whole shadow map.
    auto asphalt = Paint({1, 1, 1, 1}, "Asphalt");
    asphalt->shininess = 0;  // matte
    ground.AddComponent<engine::MeshRenderer>(asphalt).castShadows = false;

    // The rider, on the course at its start.
    float startZ = level.rider.startZ;
    int characterInUse = engine::Save().LoadInt(progress_keys::CharacterInUse, progress_keys::kCharacterInUseAbsent);
    RiderRig rig = BuildRider(world, level, Vec3(0, course.SurfaceHeight(startZ) + 0.12f, startZ), friction,
                              characterInUse);
    BuildLevelCameras(world, level, course, rig);
    BuildRiderSounds(world, level, rig);

    // Everything placed along the course, kind by kind.
    LevelBuild build{world, level, course, slick, savePoints};
    for (const ItemKind& k : ItemKinds())
        if (k.build) k.build(build);

    // The screens over it all, and the click of every button.
    BuildLevelPages(world, level, ui);
    BuildButtonClicks(world);
}

}  // namespace content
