// [[segment]]: the course, one stretch after another along +z (the course
// itself is built with the level's core objects).
#include "content/level_items.h"

namespace content {
namespace {

// Collects the stretches of the course in file order, which is also their order along +z, so
// moving an entry moves that piece of ground. The list is plain data and no build function is
// registered.
const char* kFormat = R"([[segment]]             # the course, along +z, one segment after another
length = 40             # world units
slope = 10              # degrees downhill
bank = 4                # degrees of roll (positive: the right side lower)
width = 12
gap = false             # true: no ground
)";

void Read(const toml::table& root, LevelData& level) {
    for (auto& [t, where] : Entries(root, "segment")) {
        TableReader r(*t, where, {"length", "slope", "bank", "width", "gap"});
        Segment s;
        s.length = r.Number("length", s.length, 0.5f, 10000);
        // Staying well short of 90 degrees keeps a stretch advancing along +z; a negative slope
        // climbs.
        s.slope = r.Number("slope", s.slope, -60, 60);
        s.bank = r.Number("bank", s.bank, -45, 45);
        s.width = r.Number("width", s.width, 1, 200);
        s.gap = r.Flag("gap", s.gap);
        level.segments.push_back(s);
    }
    if (level.segments.empty()) throw LevelFault{0, "the level has no [[segment]]: a course needs at least one"};
}

[[maybe_unused]] const bool registered = RegisterItemKind({"segment", 50, kFormat, Read, nullptr});

}  // namespace
}  // namespace content
