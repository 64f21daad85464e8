// [[pane]]: breakable glass across the finish flight.
#include <cstdio>

#include "content/layers.h"
#include "content/level_items.h"
#include "content/level_sounds.h"
#include "content/scene_parts.h"
#include "engine/render/render.h"
#include "track/breakable_window.h"

namespace content {
namespace {

// Turns [[pane]] entries into glass hung across the course at the finish. Read range-checks the
// values and queues them in level.panes; Build later walks that list and gives a pane its trigger
// collider, glass mesh, multiplier label, shatter sound and confetti, then wires them into its
// BreakableWindow. Both steps depend on level.finish, because pane heights are measured from the
// course surface there.
const char* kFormat = R"([[pane]]                # breakable glass across the finish flight (needs [finish])
z = 162
height = 4.5            # centre above the finish, world units
width = 10
tall = 9
multiplier = 2
health = 0
parts_x = 5             # splinters across and up
parts_y = 5
display_glass_breaking = true
destroy_physics_time = 5    # seconds
destroy_splinters_time = 0  # seconds
)";

void Read(const toml::table& root, LevelData& level) {
    for (auto& [t, where] : Entries(root, "pane")) {
        TableReader r(*t, where, {"z", "height", "width", "tall", "multiplier", "health", "parts_x", "parts_y",
                                  "display_glass_breaking", "destroy_physics_time", "destroy_splinters_time"});
        Pane p;
        // The second argument is the fallback for an absent key. It comes from the fresh Pane, so
        // the defaults live in that struct and not in the sample text above.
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
    if (!level.panes.empty() && !level.finish.present)
        throw LevelFault{0, "the level has panes but no [finish]; panes stand behind the finish obstacle"};
}

void Build(LevelBuild& b) {
    if (!b.level.finish.present) return;
    // Taken once at the finish and shared by the panes, whatever the surface does at their own z.
    // With the sample's height 4.5 and tall 9, a pane's lower edge is exactly level with the
    // finish.
    float finishY = b.course.SurfaceHeight(b.level.finish.z);
    for (const Pane& p : b.level.panes) {
        engine::SceneObject& pane = b.world.CreateObject("BreakableWindow");
        pane.layer = layers::kGlass;
        pane.transform().SetPosition({0, finishY + p.height, p.z});
        // Box and mesh are one unit wide and tall, so this scale gives them their real size; z
        // stays 1, which leaves their thickness in world units.
        pane.transform().SetLocalScale({p.width, p.tall, 1});
        pane.AddComponent<engine::BoxCollider>(engine::Vec3(1, 1, 0.1f)).isTrigger = true;
        Show(pane, engine::Mesh::Box({1, 1, 0.05f}), Paint({0.6f, 0.85f, 1.0f, 0.35f}, "Glass"));
        // The multiplier on a small plate at the pane's top: nearer panes'
        // tops stand higher in the picture, so the labels never overlap.
        char label[16];
        std::snprintf(label, sizeof label, "x%g", static_cast<double>(p.multiplier));
        engine::SceneObject& tag = b.world.CreateObject("PaneLabel", &pane.transform());
        // The label is a child of the scaled pane, so world sizes are divided by the pane's own.
        // For tall 9 the centre is at 0.5 - 0.1 = 0.4, which is 3.6 units above the middle and 0.9
        // below the top edge.
        tag.transform().SetLocalPosition({0, 0.5f - 0.9f / p.tall, 0});
        tag.transform().SetLocalScale({2.6f / p.width, 1.4f / p.tall, 1});
        Show(tag, engine::Mesh::Box({1, 1, 0.06f}), Paint({0.15f, 0.35f, 0.9f, 0.55f}, "PaneLabel", label));
        auto& window = pane.AddComponent<BreakableWindow>();
        window.layer = static_cast<std::uint32_t>(layers::kGlass);
        window.partsX = p.partsX;
        window.partsY = p.partsY;
        window.health = p.health;
        window.scoreMultiplier = p.multiplier;
        window.displayGlassBreaking = p.displayGlassBreaking;
        window.destroyPhysicsTime = p.destroyPhysicsTime;
        window.destroySplintersTime = p.destroySplintersTime;
        // The shatter sounds from the pane, heard well across the finish;
        // neighbouring panes break with different sounds.
        auto& glass = pane.AddComponent<engine::AudioSource>();
        glass.spatial = true;
        glass.minDistance = 20;
        // The index is the distance of p from the start of the vector, so the loop must bind by
        // reference, not by copy. Pane 0 gets glass_break_1, pane 1 gets glass_break_2, pane 2 the
        // first again.
        window.breakingSound = LoadSound((&p - b.level.panes.data()) % 2 ? "glass_break_2" : "glass_break_1");
        window.multiplierLabel = tag;
        // Confetti bursts where the pane breaks.
        engine::SceneObject& confetti = b.world.CreateObject("Confetti");
        // Unlike the label, the confetti has no parent, so it takes the pane's position but not
        // its stretched scale.
        confetti.transform().SetPosition(pane.transform().position());
        engine::ParticleSystem& burst = engine::particles::Confetti(confetti);
        burst.playOnEnable = false;
        window.confettiParticles = burst;
    }
}

[[maybe_unused]] const bool registered = RegisterItemKind({"pane", 210, kFormat, Read, Build});

}  // namespace
}  // namespace content
