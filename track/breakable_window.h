// A breakable glass pane near the finish. When the ragdoll flies into it the
// pane shatters into triangular splinters that fall under physics, optional
// confetti plays, and the pane's multiplier is stored as "ScoreMultiplier"
// for the win page. Panes can also break from collisions once their health
// is used up. The pane's own audio source plays its breaking sound.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"

class BreakableWindow : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> confettiParticles;  // may be empty
    std::uint32_t layer = 0;  // used as a layer number: the splinters' layer
    std::int32_t partsX = 5;  // grid cells across
    std::int32_t partsY = 5;  // grid cells up
    bool preCalculate = true;  // bake the splinters at start, hidden
    bool addTorques = true;
    bool hideSplintersInHierarchy = true;
    bool useCollision = true;
    float health = 0;               // collision impulse absorbed before breaking, N·s
    float destroyPhysicsTime = 5;   // seconds until a splinter's body goes; <= 0 keeps it
    float destroySplintersTime = 0; // seconds until a splinter goes; <= 0 keeps it
    engine::ClipRef breakingSound;  // may be empty: played through the pane's own audio source
    bool isBroken = false;
    std::vector<engine::Ref<engine::SceneObject>> splinters;
    std::vector<engine::Vec3> vertices;  // jittered grid points in the pane's unit square
    std::vector<engine::Vec3> normals;
    bool allreadyCalculated = false;
    engine::Ref<engine::SceneObject> splinterParent;
    float scoreMultiplier = 0;
    bool displayGlassBreaking = true;
    // The plate that shows the multiplier (may be empty): it goes with the glass.
    engine::Ref<engine::SceneObject> multiplierLabel;

    void FirstFrame() override;
    void Collided(const engine::Collision& collision) override;
    void TriggerEntered(engine::Collider& other) override;

    std::vector<engine::SceneObject*> breakWindow();
    void bakeVertices();
    void bakeSplinters();
    void generateSingleSplinter(int p0, int p1, int p2);

private:
    engine::Vec3 RandomTorque();
};
