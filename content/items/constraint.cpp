// [[constraint]]: a model kept at another item's pose without being its child.
#include "content/level_items.h"
#include "content/setpiece_models.h"
#include "setpieces/constraint_transform.h"

namespace content {
namespace {

const char* kFormat = R"([[constraint]]          # a model that keeps to another item's pose (a banner behind a plane)
target = "plane1"       # the name of a [[plane]], [[helicopter]], [[floating_platform]] or [[rotator]]
model = "banner"        # see [[plane]]
scale_mode = "LocalScale"   # LocalScale: the target's own scale | HierarchyScale: its scale in the world
)";

// One entry as read. scaleMode is the index into the choices offered in Read: 0 is LocalScale, 1
// is HierarchyScale.
struct ConstraintData {
    std::string target, model = "banner";
    int scaleMode = 0;
};

// Whether any [[...]] entry of the file has this name.
bool Named(const toml::table& root, const std::string& name) {
    for (auto& [key, node] : root) {
        // Plain sections such as [finish] are tables, not arrays, and are passed over, so a name
        // there can't serve as a target.
        const toml::array* entries = node.as_array();
        if (!entries) continue;
        for (const toml::node& e : *entries)
            if (const toml::table* t = e.as_table())
                if (const toml::node* n = t->get("name"); n && n->value_exact<std::string>() == name) return true;
    }
    // Also reached when a name exists but isn't a string, since value_exact does no conversion.
    return false;
}

void Read(const toml::table& root, LevelData& level) {
    auto& out = PlacedItems<ConstraintData>(level, "constraint");
    for (auto& [t, where] : Entries(root, "constraint")) {
        TableReader r(*t, where, {"target", "model", "scale_mode"});
        ConstraintData d;
        d.target = r.Text("target", "");
        if (d.target.empty()) throw LevelFault{r.Line(), "target in " + where + " must name an item"};
        // Searches the raw file rather than the items read so far, so a target may stand further
        // down in the file or belong to a kind that is read later.
        if (!Named(root, d.target))
            throw LevelFault{r.LineOfKey("target"), "target '" + d.target + "' in " + where + " names no item"};
        // Choice returns an index into the model names, which is turned back into the name here.
        // The 8 is the index used when model is left out, so reordering ModelNames would change
        // that default.
        d.model = models::ModelNames()[static_cast<std::size_t>(r.Choice("model", 8, models::ModelNames()))];
        d.scaleMode = r.Choice("scale_mode", 0, {"LocalScale", "HierarchyScale"});
        out.push_back(d);
    }
}

void Build(LevelBuild& b) {
    for (const ConstraintData& d : PlacedItems<ConstraintData>(b.level, "constraint")) {
        // Looks for the scene object by name, which works because the builders name their objects
        // after the entry: a helicopter called "chopper" renames its root to that.
        engine::SceneObject* target = b.world.ActiveScene().Find(d.target);
        engine::SceneObject& o = models::BuildModel(b.world, d.model);
        auto& constraint = o.AddComponent<ConstraintTransform>();
        // If no object has the name, the model is still built but has no target. Target and scale
        // mode must both be set before Follow is called below.
        if (target) constraint.m_target = target->transform();
        constraint.scaleMode = d.scaleMode == 1 ? ScaleMode::HierarchyScale : ScaleMode::LocalScale;
        // Laid out at once, so that a level shown without playing has it in place.
        constraint.Follow();
    }
}

// Built after everything it may follow.
[[maybe_unused]] const bool registered = RegisterItemKind({"constraint", 900, kFormat, Read, Build});

}  // namespace
}  // namespace content
