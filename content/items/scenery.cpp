// [[scenery]]: landmarks the designer places in the level's world, on top of
// the scenery the world lays out by itself (built with it, see [world]).
#include "content/level_items.h"
#include "content/scenery.h"

namespace content {
namespace {

// Reads hand-placed landmarks into level.scenery and refuses entries the world could not use. No
// build function is registered: the items are built together with the world, which is why a level
// with scenery but no [world] is an error. The list keeps file order.
const char* kFormat = R"([[scenery]]             # a landmark (needs [world])
kind = "bridge"         # crossing | bridge | building | lamp | parked_car | traffic_light | cactus | rock |
                        # petrol_station | canyon_wall | tree | fence | windmill | river | hay
z = 80
x = 0                   # 0: beside the course on `side`; else this far across
side = 1                # 1 right of the course, -1 left
length = 0              # along the course, for a canyon wall or a fence
scale = 1
)";

void Read(const toml::table& root, LevelData& level) {
    for (auto& [t, where] : Entries(root, "scenery")) {
        TableReader r(*t, where, {"kind", "z", "x", "side", "length", "scale"});
        SceneryItem s;
        // The line is kept with the item because its table is out of reach later; the check at the
        // end of this function uses it to point at the first landmark.
        s.line = r.Line();
        s.kind = r.Text("kind", "");
        // The kind is checked first, and the message lists the accepted kinds from SceneryKinds,
        // so a new kind needs no change here.
        if (!IsSceneryKind(s.kind))
            throw LevelFault{r.LineOfKey("kind"), "kind '" + s.kind + "' in " + where + " is not one of " + SceneryKinds()};
        s.z = r.Number("z", s.z, -kFar, kFar);
        s.x = r.Number("x", s.x, -500, 500);
        // The range -1 to 1 still lets 0 through, so the next line refuses it by hand.
        s.side = r.Integer("side", s.side, -1, 1);
        if (s.side == 0) throw LevelFault{r.LineOfKey("side"), "side in " + where + " must be 1 (right) or -1 (left)"};
        s.length = r.Number("length", s.length, 0, 2000);
        s.scale = r.Number("scale", s.scale, 0.1f, 10);
        level.scenery.push_back(s);
    }
    // This runs after the loop and reads level.world, so [world] must have been read before this
    // item.
    if (!level.scenery.empty() && !level.world.present)
        throw LevelFault{level.scenery.front().line, "the level has [[scenery]] but no [world] to put it in"};
}

[[maybe_unused]] const bool registered = RegisterItemKind({"scenery", 400, kFormat, Read, nullptr});

}  // namespace
}  // namespace content
