// [[coin]]: coins on the course, alone or in rows; collected by riding (or
// tumbling) through them. They show only while the remote switch
// is_coin_collection_enabled is on.
#include "content/layers.h"
#include "content/level_items.h"
#include "content/level_sounds.h"
#include "content/scene_parts.h"
#include "economy/coin_controller.h"
#include "economy/scattered_coins_controller.h"
#include "engine/render/render.h"

namespace content {
namespace {

const char* kFormat = R"([[coin]]                # course coins; shown only while the remote switch
z = 12                  # is_coin_collection_enabled is on (default off)
x = 0
lift = 1                # centre above the surface, world units
value = 1               # coins added when collected (1 to 1000000)
spin = 180              # degrees per second
count = 5               # a row of this many ...
spacing = 3             # ... this far apart along z
)";

// Expands each entry into single coins, so level.coins is a flat list and Build knows nothing of
// rows.
void Read(const toml::table& root, LevelData& level) {
    for (auto& [t, where] : Entries(root, "coin")) {
        TableReader r(*t, where, {"z", "x", "lift", "value", "spin", "count", "spacing"});
        CoinData c;
        c.z = r.Number("z", c.z, -kFar, kFar);
        c.x = r.Number("x", c.x, -100, 100);
        c.lift = r.Number("lift", c.lift, 0, 100);
        c.value = r.Integer("value", c.value, 1, 1000000);
        c.spin = r.Number("spin", c.spin, -3600, 3600);
        // A missing count gives a single coin, and a missing spacing gives 2, not the 3 of the
        // sample.
        int count = r.Integer("count", 1, 1, 200);
        float spacing = r.Number("spacing", 2, 0.1f, 1000);
        // Stores the coin first and then moves z, so the row starts at z itself: z = 12, count = 5
        // and spacing = 3 give 12, 15, 18, 21 and 24.
        for (int i = 0; i < count; ++i) {
            level.coins.push_back(c);
            c.z += spacing;
        }
    }
}

void Build(LevelBuild& b) {
    // Without coins there is no parent and no controller either, so nothing may count on
    // "ScatteredCoins" being in the scene.
    if (b.level.coins.empty()) return;
    // Under one parent that switches them all on or off.
    engine::SceneObject& scattered = b.world.CreateObject("ScatteredCoins");
    scattered.AddComponent<ScatteredCoinsController>();
    // Material, sound and mesh are made once before the loop and shared by all coins, so changing
    // one of them later would change every coin.
    auto gold = Paint({1.0f, 0.78f, 0.12f, 1}, "Coin");
    gold->shininess = 64;
    engine::ClipRef collect = LoadSound("coin");
    auto face = engine::Mesh::Cylinder(0.55f, 0.12f, 0, 20);  // the flat sides face along x: it spins into view
    for (const CoinData& c : b.level.coins) {
        engine::SceneObject& coin = b.world.CreateObject("Coin", &scattered.transform());
        coin.layer = layers::kDefault;
        // The surface is sampled at each coin's own z and x, so a row follows the slope. With the
        // surface at 4 and lift 1 the centre lies at y = 5.
        coin.transform().SetPosition({c.x, b.course.SurfaceHeight(c.z, c.x) + c.lift, c.z});
        // A trigger, so the rider passes through without being slowed. Its radius of 0.6 reaches
        // slightly past the drawn 0.55.
        coin.AddComponent<engine::SphereCollider>(0.6f).isTrigger = true;
        Show(coin, face, gold);
        engine::SceneObject& sparkle = b.world.CreateObject("CoinSparkle", &coin.transform());
        engine::ParticleSystem& vfx = engine::particles::CoinSparkle(sparkle);
        // The coins may be switched on as a group; without this each would sparkle at that moment
        // instead of when collected.
        vfx.playOnEnable = false;
        auto& controller = coin.AddComponent<CoinController>();
        controller.OnCollectValue = c.value;
        controller.rotateSpeed = c.spin;
        // The controller gets this coin's own effect, but the sound clip it shares with the rest.
        controller.OnCollectVFX = vfx;
        controller.OnCollectSFX = collect;
    }
}

[[maybe_unused]] const bool registered = RegisterItemKind({"coin", 230, kFormat, Read, Build});

}  // namespace
}  // namespace content
