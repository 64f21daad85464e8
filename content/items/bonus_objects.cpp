// [[bonus_objects]]: objects that appear only in a band of levels, and then by chance.
#include "content/level_items.h"
#include "content/setpiece_models.h"
#include "setpieces/miscellaneous_objects_appearance.h"

namespace content {
namespace {

const char* kFormat = R"([[bonus_objects]]       # appear only from level min_level to max_level, one play in `randomness`
z = 90                  # where they stand
x = -10
height = 8              # above the course there
objects = ["balloon", "blimp"]   # models (see [[plane]]); the first names the events ("balloon_shown")
min_level = 0           # displayed level numbers
max_level = 8
randomize = false       # true: a random one of them instead of the first (and no shake)
randomness = 1          # they appear with probability 1 / randomness
delay = 0               # seconds before it appears
camera_shake = false    # shake the camera after the first appears
shake_delay = 1         # seconds
)";

// One entry as read from the file. The initial values stand in for keys left out; z and x then are
// 0, not the 90 and -10 of the sample text.
struct BonusData {
    float z = 0, x = 0, height = 8;
    std::vector<std::string> objects;
    int minLevel = 0, maxLevel = 8, randomness = 1;
    bool randomize = false, cameraShake = false;
    float delay = 0, shakeDelay = 1;
};

// Checks each entry and stores it in the level's list under "bonus_objects". Build fetches the
// list with the same key and type, so the two must change together.
void Read(const toml::table& root, LevelData& level) {
    auto& out = PlacedItems<BonusData>(level, "bonus_objects");
    for (auto& [t, where] : Entries(root, "bonus_objects")) {
        TableReader r(*t, where,
                      {"z", "x", "height", "objects", "min_level", "max_level", "randomize", "randomness", "delay",
                       "camera_shake", "shake_delay"});
        BonusData d;
        d.z = r.Number("z", d.z, -kFar, kFar);
        d.x = r.Number("x", d.x, -1000, 1000);
        d.height = r.Number("height", d.height, -100, 1000);
        d.objects = r.Texts("objects");
        // Build and the events rely on a first object, so an empty list is refused here.
        if (d.objects.empty()) throw LevelFault{r.LineOfKey("objects"), "objects in " + where + " must name at least one model"};
        for (const std::string& name : d.objects) {
            // Compares the name with every known model, so a misspelt one stops the load with its
            // line instead of reaching BuildModel.
            bool known = false;
            for (const std::string& m : models::ModelNames()) known = known || m == name;
            if (!known) throw LevelFault{r.LineOfKey("objects"), "objects in " + where + ": '" + name + "' is not a model"};
        }
        d.minLevel = r.Integer("min_level", d.minLevel, -1000000, 1000000);
        d.maxLevel = r.Integer("max_level", d.maxLevel, -1000000, 1000000);
        d.randomize = r.Flag("randomize", d.randomize);
        // The lower bound of 1 keeps the chance 1 / randomness defined: 1 means every play, 4
        // means one play in four.
        d.randomness = r.Integer("randomness", d.randomness, 1, 1000000);
        d.delay = r.Number("delay", d.delay, 0, 600);
        d.cameraShake = r.Flag("camera_shake", d.cameraShake);
        d.shakeDelay = r.Number("shake_delay", d.shakeDelay, 0, 600);
        out.push_back(d);
    }
}

// Makes one holder per entry, hangs all its models under it and leaves the choice of when and
// which to show to the component.
void Build(LevelBuild& b) {
    for (const BonusData& d : PlacedItems<BonusData>(b.level, "bonus_objects")) {
        engine::SceneObject& holder = b.world.CreateObject("MiscellaneousObjects");
        // The ground height is taken from z alone, whatever x is. With the surface at 2 and height
        // 8 the holder stands at y = 10, and the models move with it as children.
        holder.transform().SetPosition({d.x, b.course.SurfaceHeight(d.z) + d.height, d.z});
        auto& appear = holder.AddComponent<MiscellaneousObjectsAppearance>();
        for (const std::string& name : d.objects) {
            engine::SceneObject& o = models::BuildModel(b.world, name, &holder.transform());
            // Every model starts hidden, including those that a failed chance or a level outside
            // the band will never show.
            o.SetActive(false);
            // Keeps the file's order, which matters because the first object is the one used when
            // randomize is off.
            appear.miscellaneousObjects.emplace_back(o);
        }
        appear.minimumLevel = d.minLevel;
        appear.maximumLevel = d.maxLevel;
        appear.randomizeObject = d.randomize;
        // Levels, chance and delays are passed on unchanged; no dice are rolled while the level is
        // being built.
        appear.randomness = d.randomness;
        appear.activationDelayTime = d.delay;
        appear.enableCameraShake = d.cameraShake;
        appear.shakeCameraDelay = d.shakeDelay;
    }
}

// Registering happens as a side effect of initializing this constant, so no other code has to name
// this item kind.
[[maybe_unused]] const bool registered = RegisterItemKind({"bonus_objects", 330, kFormat, Read, Build});

}  // namespace
}  // namespace content
