// [rider]: the rider and its tuning (the rig itself is built with the level's
// core objects, before any placed item).
#include "content/level_items.h"

#include <cmath>

namespace content {
namespace {

// Fills level.rider from the [rider] section and checks the values against each other. It has no
// build function, so the result is just data for the code that builds the rig. Read starts from
// the defaults already in level.rider and overwrites them key by key, with the flip curve last
// because it is a nested list that is taken from the table by hand.
const char* kFormat = R"([rider]                 # all optional: the rider and its tuning
vehicle = "SkateBoard"  # SkateBoard | RollerSkate | Bicycle
start_z = 3             # where the ride starts, world z
min_x = -5              # lane limits, world units (min_x below max_x)
max_x = 5
speed = 10
throw_min = 260         # impulse range of a fall, N·s
throw_max = 320
grace_duration = 1.5    # seconds of grace after a respawn
grace_push = 400        # forward push during it, N
dance_offset = 0
camera_offset = [0, 0, 0]
flip_time = 1           # seconds
flip_curve = [[0, 0], [1, 1]]   # [time, value] keys (at most 64, -1000 to 1000); absent: an ease-in-out
loose_timer = 0.1       # seconds at rest before the rest check decides
max_valid_respawn = 2
mass = 70               # kg of the root body
)";

void Read(const toml::table& root, LevelData& level) {
    const toml::table* t = Section(root, "rider");
    // The section is optional: without it the rider keeps its defaults and none of the checks
    // below run.
    if (!t) return;
    TableReader r(*t, "[rider]",
                  {"vehicle", "start_z", "min_x", "max_x", "speed", "throw_min", "throw_max", "grace_duration",
                   "grace_push", "dance_offset", "camera_offset", "flip_time", "flip_curve", "loose_timer",
                   "max_valid_respawn", "mass"});
    Rider& rd = level.rider;
    // The match is exact, capitals included: "skateboard" is refused.
    std::string vehicle = r.Text("vehicle", "SkateBoard");
    if (vehicle == "SkateBoard") rd.vehicle = Vehicle::SkateBoard;
    else if (vehicle == "RollerSkate") rd.vehicle = Vehicle::RollerSkate;
    else if (vehicle == "Bicycle") rd.vehicle = Vehicle::Bicycle;
    else
        throw LevelFault{r.LineOfKey("vehicle"),
                         "vehicle '" + vehicle + "' is not one of SkateBoard, RollerSkate, Bicycle"};
    rd.startZ = r.Number("start_z", rd.startZ, -kFar, kFar);
    rd.minX = r.Number("min_x", rd.minX, -100, 100);
    // The order is checked after both limits are known, so giving one key alone still tests it
    // against the other's default. Equal limits are refused too, and so is a value that is not a
    // number, because the test is written as a negated "less than".
    rd.maxX = r.Number("max_x", rd.maxX, -100, 100);
    // The pointer maps the screen's width onto the lane: it needs a width.
    if (!(rd.minX < rd.maxX)) throw LevelFault{r.Line(), "min_x in [rider] must be below max_x"};
    rd.speed = r.Number("speed", rd.speed, 0, 1000);
    rd.throwMin = r.Number("throw_min", rd.throwMin, 0, 10000);
    rd.throwMax = r.Number("throw_max", rd.throwMax, 0, 10000);
    // Equal values are allowed and leave a range of one impulse: 300 and 300 pass, 320 and 260 do
    // not.
    if (rd.throwMin > rd.throwMax) throw LevelFault{r.Line(), "throw_min in [rider] is above throw_max"};
    rd.graceDuration = r.Number("grace_duration", rd.graceDuration, -10, 60);
    rd.gracePush = r.Number("grace_push", rd.gracePush, -100000, 100000);
    rd.danceOffset = r.Number("dance_offset", rd.danceOffset, -10, 10);
    rd.cameraOffset = r.Vector("camera_offset", rd.cameraOffset, -100, 100);
    // The lower bound of 0.05 keeps the flip's duration above zero.
    rd.flipTime = r.Number("flip_time", rd.flipTime, 0.05f, 10);
    rd.looseTimer = r.Number("loose_timer", rd.looseTimer, 0, 60);
    rd.maxValidRespawn = r.Integer("max_valid_respawn", rd.maxValidRespawn, 0, 100);
    rd.mass = r.Number("mass", rd.mass, 1, 1000);
    // An empty list passes and adds no keys, which leaves the curve as if flip_curve were absent.
    if (const toml::node* n = t->get("flip_curve")) {
        const toml::array* a = n->as_array();
        if (!a) throw LevelFault{LineOf(*n), "flip_curve in [rider] must be a list of [time, value] keys"};
        // A key passes three tests: it is a pair, both halves are numbers, and both are finite and
        // in range. The finite test can't be folded into the range test, because comparing NaN
        // with 1000 gives false and would let it through.
        for (const toml::node& k : *a) {
            const toml::array* key = k.as_array();
            // The size is tested before indexing, so a key such as [1] becomes an empty optional
            // instead of a read past its end. Whole numbers convert to double, so [0, 0] is as
            // good as [0.0, 0.0].
            std::optional<double> kt = key && key->size() == 2 ? (*key)[0].value<double>() : std::nullopt;
            std::optional<double> kv = key && key->size() == 2 ? (*key)[1].value<double>() : std::nullopt;
            if (!kt || !kv) throw LevelFault{LineOf(k), "each flip_curve key must be [time, value]"};
            // A key that is not finite freezes the flip (and the ride with it).
            if (!std::isfinite(*kt) || !std::isfinite(*kv) || std::fabs(*kt) > 1000 || std::fabs(*kv) > 1000)
                throw LevelFault{LineOf(k), "each flip_curve key must be [time, value] with numbers from -1000 to 1000"};
            // Both numbers are within 1000 of zero here, so narrowing them to float can't
            // overflow. Keys are appended in file order and are not sorted.
            rd.flipCurve.push_back({static_cast<float>(*kt), static_cast<float>(*kv), 0, 0});
        }
    }
}

[[maybe_unused]] const bool registered = RegisterItemKind({"rider", 20, kFormat, Read, nullptr});

}  // namespace
}  // namespace content
