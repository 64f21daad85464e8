// [[random_objects]]: scenery that shows one time in nine, and/or one of a few variants at random.
#include "content/level_items.h"
#include "content/setpiece_models.h"
#include "setpieces/randomize_object_state.h"

namespace content {
namespace {

// Places groups of models at one spot and leaves to chance what is seen of them. Read checks the
// model names and stores the entries as RandomData; Build makes a holder object for an entry,
// builds its models as children and lists them in RandomizeObjectState. That component makes the
// random choice, so the models named are built whether or not they end up visible.
const char* kFormat = R"([[random_objects]]      # decided once when the level starts
z = 40
x = 9
height = 0              # above the course there
objects = ["billboard", "flag", "kite"]   # models (see [[plane]]), all at the same place
swap = true             # exactly one of them, drawn at random, shows
switch_active = false   # true: the whole group shows only one time in nine
)";

struct RandomData {
    float z = 0, x = 0, height = 0;
    std::vector<std::string> objects;
    bool swap = true, switchActive = false;
};

void Read(const toml::table& root, LevelData& level) {
    auto& out = PlacedItems<RandomData>(level, "random_objects");
    for (auto& [t, where] : Entries(root, "random_objects")) {
        TableReader r(*t, where, {"z", "x", "height", "objects", "swap", "switch_active"});
        RandomData d;
        d.z = r.Number("z", d.z, -kFar, kFar);
        d.x = r.Number("x", d.x, -1000, 1000);
        d.height = r.Number("height", d.height, -100, 1000);
        d.objects = r.Texts("objects");
        // Names are checked while the file is being read, so a misspelt model is reported with the
        // line of its objects key instead of turning up in Build, where no line is at hand.
        for (const std::string& name : d.objects) {
            bool known = false;
            for (const std::string& m : models::ModelNames()) known = known || m == name;
            if (!known) throw LevelFault{r.LineOfKey("objects"), "objects in " + where + ": '" + name + "' is not a model"};
        }
        d.swap = r.Flag("swap", d.swap);
        d.switchActive = r.Flag("switch_active", d.switchActive);
        // Swap is on by default, so an entry with an empty list is refused unless it also says
        // swap = false. In that case it builds just the empty holder.
        if (d.swap && d.objects.empty())
            throw LevelFault{r.Line(), "swap in " + where + " needs objects to choose from"};
        out.push_back(d);
    }
}

void Build(LevelBuild& b) {
    for (const RandomData& d : PlacedItems<RandomData>(b.level, "random_objects")) {
        engine::SceneObject& holder = b.world.CreateObject("RandomObjects");
        // Height is measured from the surface at this x as well as this z, which matters where the
        // course is banked.
        holder.transform().SetPosition({d.x, b.course.SurfaceHeight(d.z, d.x) + d.height, d.z});
        auto& random = holder.AddComponent<RandomizeObjectState>();
        random.switchActiveStateRandomly = d.switchActive;
        random.swapObjectsRandomly = d.swap;
        // As children of the holder the models share its position. A name listed twice builds two
        // models, and both go into the list.
        for (const std::string& name : d.objects)
            random.RandomObjects.emplace_back(models::BuildModel(b.world, name, &holder.transform()));
    }
}

[[maybe_unused]] const bool registered = RegisterItemKind({"random_objects", 350, kFormat, Read, Build});

}  // namespace
}  // namespace content
