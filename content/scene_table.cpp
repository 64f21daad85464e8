/*
 * Reads a TOML scene table into an ordered list of scenes and turns the list into definitions the
 * engine can build. A scene's place in the list is its build index, so the order in which Read
 * adds entries matters. The helpers report a bad table by throwing a Fault, which ParseSceneTable
 * turns into an error result. Level files are read together with the table but parsed on first
 * use, so a bad level shows up later, as a LevelRefused thrown while a scene is being built.
 */
#include "content/scene_table.h"

#include <toml++/toml.h>

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "content/boot_scene.h"
#include "content/level_banner.h"
#include "content/level_file.h"
#include "content/level_scene.h"
#include "content/placeholder_scene.h"
#include "content/shop_scene.h"
#include "content/showcase_scene.h"
#include "content/text_file.h"
#include "core/game_manager.h"
#include "economy/progress_keys.h"
#include "engine/storage/storage.h"

namespace content {

namespace {

struct Fault {
    int line;
    std::string reason;
};

int LineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

// The [[name]] tables of root, each with its line.
std::vector<const toml::table*> Entries(const toml::table& root, const char* name) {
    // The pointers lead into root, which must outlive the list. A missing list gives an empty
    // result, and the caller decides whether that is allowed: it is for mystery levels, not for
    // regular ones.
    std::vector<const toml::table*> out;
    const toml::node* n = root.get(name);
    if (!n) return out;
    const toml::array* a = n->as_array();
    if (!a) throw Fault{LineOf(*n), std::string("'") + name + "' must be a list of tables: write [[" + name + "]]"};
    for (const toml::node& item : *a) {
        const toml::table* t = item.as_table();
        if (!t) throw Fault{LineOf(item), std::string("each '") + name + "' must be a table: write [[" + name + "]]"};
        out.push_back(t);
    }
    return out;
}

// An empty result means only that an optional key is absent, because a key that is present but
// empty is refused.
std::string Text(const toml::table& t, const char* key, bool required, const char* what) {
    const toml::node* n = t.get(key);
    if (!n) {
        if (required) throw Fault{LineOf(t), std::string(what) + " needs " + key + " = \"...\""};
        return {};
    }
    const auto* s = n->as_string();
    if (!s || s->get().empty()) throw Fault{LineOf(*n), std::string(key) + " must be a non-empty text"};
    return s->get();
}

// Without this a misspelt optional key would be ignored without a word: "frist_level" would leave
// the default in force.
void OnlyKeys(const toml::table& t, std::initializer_list<std::string_view> keys, const char* what) {
    for (const auto& [k, v] : t) {
        bool known = false;
        for (std::string_view key : keys) known = known || k.str() == key;
        if (!known) throw Fault{LineOf(v), "unknown key '" + std::string(k.str()) + "' in " + what};
    }
}

std::string RefusedLevel(const std::string& file, const LevelError& error) {
    return "level file " + file + " is refused: " + error.Describe();
}

// The level file's text now; it is parsed when its scene is first built.
SceneLevel ReadLevel(const std::string& table, const std::filesystem::path& folder, const std::string& file,
                     const toml::table& at) {
    // A relative name is looked up from the table's own folder; an absolute one replaces the
    // folder altogether.
    const std::filesystem::path path = folder / file;
    TextFile text = ReadTextFile(path);
    if (!text.text) throw Fault{LineOf(at), RefusedLevel(file, {path.string(), 0, text.error})};
    // The last argument is the place to blame if parsing fails later: the table and this entry's
    // line, with the reason still blank.
    return SceneLevel::FromText(std::move(*text.text), path, file, {table, LineOf(at), {}});
}

SceneTableData Read(const toml::table& root, const std::string& tableName, const std::filesystem::path& folder) {
    OnlyKeys(root, {"first_level", "mystery_level", "level"}, "the scene table");
    SceneTableData table;
    // These three always take indices 0, 1 and 2.
    table.scenes.push_back({kBootSceneName, SceneKind::Boot, nullptr});
    table.scenes.push_back({kShopSceneName, SceneKind::Shop, nullptr});
    table.scenes.push_back({kShowcaseSceneName, SceneKind::Showcase, nullptr});
    for (const toml::table* t : Entries(root, "mystery_level")) {
        OnlyKeys(*t, {"name", "file"}, "a [[mystery_level]]");
        std::string name = Text(*t, "name", true, "a [[mystery_level]]");
        std::string file = Text(*t, "file", true, "a [[mystery_level]]");
        table.scenes.push_back({name, SceneKind::MysteryLevel, ReadLevel(tableName, folder, file, *t)});
    }
    if (const toml::node* n = root.get("first_level")) {
        auto v = n->value<std::int64_t>();
        // The conversion may accept another type, such as a whole float, so the node itself must
        // also be an integer.
        if (!v || !n->is_integer()) throw Fault{LineOf(*n), "first_level must be a whole number"};
        // The lowest index still free: with two mystery levels it is 5.
        int first = static_cast<int>(table.scenes.size());
        if (*v < first || *v > 1000)
            throw Fault{LineOf(*n), "first_level must be from " + std::to_string(first) +
                                        " (after the boot, shop, showcase and mystery level scenes) to 1000"};
        table.firstLevel = static_cast<int>(*v);
    }
    // Repeats the check for the default, which the block above never sees. Ten mystery levels fill
    // 13 scenes and still fit the default of 13; an eleventh needs first_level. The padding loop
    // below relies on this.
    if (table.firstLevel < static_cast<int>(table.scenes.size()))
        throw Fault{0, "first_level (13 when not given) must come after the " + std::to_string(table.scenes.size()) +
                           " boot, shop, showcase and mystery level scenes: set first_level"};
    // Fills the gap so that the first regular level lands exactly on firstLevel. With two mystery
    // levels and 13, indices 5 to 12 become "Unused5" to "Unused12".
    while (static_cast<int>(table.scenes.size()) < table.firstLevel) {
        std::string name = "Unused" + std::to_string(table.scenes.size());
        table.scenes.push_back({name, SceneKind::Unused, nullptr});
    }
    std::vector<const toml::table*> levels = Entries(root, "level");
    if (levels.empty()) throw Fault{0, "the build needs at least one regular level: add a [[level]] with file = \"...\""};
    for (const toml::table* t : levels) {
        OnlyKeys(*t, {"name", "file"}, "a [[level]]");
        std::string file = Text(*t, "file", true, "a [[level]]");
        std::string name = Text(*t, "name", false, "a [[level]]");
        // The file's name without folder and extension: "levels/05_bridge_drop.toml" gives
        // "05_bridge_drop".
        if (name.empty()) name = std::filesystem::path(file).stem().string();
        table.scenes.push_back({name, SceneKind::Level, ReadLevel(tableName, folder, file, *t)});
    }
    // Checked last, over the complete list, so a level can also clash with a built-in scene or
    // with a filler such as "Unused5".
    std::set<std::string> names;
    for (const SceneEntry& e : table.scenes)
        if (!names.insert(e.name).second)
            throw Fault{0, "two scenes are named '" + e.name + "': scenes also load by name, so give one a name = \"...\""};
    return table;
}

}  // namespace

// The state sits behind a shared pointer, so all copies of the result share one parse: the copy in
// a scene's definition and the one the showcase holds are the same level.
SceneLevel SceneLevel::FromText(std::string text, std::filesystem::path path, std::string file, LevelError at) {
    SceneLevel out;
    out.parsed_ = std::make_shared<Parsed>();
    out.parsed_->text = std::move(text);
    out.parsed_->path = std::move(path);
    out.parsed_->file = std::move(file);
    out.parsed_->at = std::move(at);
    return out;
}

const LevelData& SceneLevel::operator*() const {
    if (!parsed_) throw std::logic_error("the scene has no level");
    // Held through the parse, so a second caller waits for the result instead of parsing again.
    // Once set, the level is never replaced, and the returned reference holds as long as some copy
    // of this SceneLevel lives.
    std::lock_guard<std::mutex> lock(parsed_->mutex);
    if (!parsed_->level) {
        LevelLoad load = ParseLevel(parsed_->text, parsed_->path.string());
        // The text is kept on failure, so each later use parses it again and throws again. The
        // message names the entry in the scene table and carries the level file's own error inside
        // its reason.
        if (!load.level) {
            LevelError refused = parsed_->at;
            refused.reason = RefusedLevel(parsed_->file, load.error);
            throw LevelRefused(refused.Describe());
        }
        parsed_->level = std::make_shared<const LevelData>(std::move(*load.level));
        // The text is not needed after a successful parse; clear alone would keep its memory
        // reserved.
        parsed_->text.clear();
        parsed_->text.shrink_to_fit();
    }
    return *parsed_->level;
}

SceneTableLoad ParseSceneTable(std::string_view text, const std::string& name, const std::filesystem::path& folder) {
    try {
        toml::table root = toml::parse(text, name);
        return {Read(root, name, folder), {}};
    } catch (const toml::parse_error& e) {
        return {std::nullopt, {name, static_cast<int>(e.source().begin.line), std::string(e.description())}};
    } catch (const Fault& f) {
        return {std::nullopt, {name, f.line, f.reason}};
    }
}

SceneTableLoad LoadSceneTable(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, {path.string(), 0, "cannot open the scene table: check the path"}};
    std::ostringstream text;
    // An empty file gives an empty text, which is valid TOML but is then refused for having no
    // [[level]].
    text << in.rdbuf();
    return ParseSceneTable(text.str(), path.string(), path.parent_path());
}

void BuildPlayableLevel(engine::World& world, const SceneEntry& entry) {
    // The reminders pick their stage text from "SceneIndex": it holds the
    // number of the regular level shown last (city 1-12, desert 13-19,
    // green hills from 20), written as each one loads.
    if (entry.kind == SceneKind::Level) {
        int shown = engine::Settings().GetInt(progress_keys::LevelDisplayer, progress_keys::kLevelDisplayerAbsent);
        engine::Settings().SetInt(progress_keys::SceneIndex, shown);
    }
    // Reading the level here is what parses it on the first visit, and a refused one throws before
    // BuildLevelScene starts. This call must come before the search for "GameManager" below.
    BuildLevelScene(world, *entry.level);
    if (entry.kind == SceneKind::MysteryLevel) {
        // The scene is still being assembled: its GameManager wakes after this.
        if (engine::SceneObject* o = world.ActiveScene().Find("GameManager"))
            if (auto* game = o->GetComponent<GameManager>()) game->isMysteryLevel = true;
    }
    BuildLevelBanner(world, entry.kind == SceneKind::MysteryLevel ? entry.name : "");
}

std::vector<engine::SceneDefinition> SceneTable(const SceneTableData& table, LevelSceneExtras extras) {
    std::vector<engine::SceneDefinition> out;
    const int firstLevel = table.firstLevel;
    // The showcase offers the table's first three mystery levels, each played
    // by its build index; their titles are read when the showcase is built.
    std::vector<std::pair<int, SceneLevel>> mysteries;
    // Stops at three because the showcase array has three places and is indexed by m below.
    for (std::size_t i = 0; i < table.scenes.size() && mysteries.size() < 3; ++i) {
        const SceneEntry& e = table.scenes[i];
        if (e.kind == SceneKind::MysteryLevel) mysteries.emplace_back(static_cast<int>(i), e.level);
    }
    auto showcaseLevels = [mysteries] {
        // With fewer than three mystery levels, the places left over keep their default entries.
        std::array<ShowcaseLevel, 3> showcase = DefaultShowcaseLevels();
        for (std::size_t m = 0; m < mysteries.size(); ++m) {
            const auto& [index, level] = mysteries[m];
            showcase[m].buildIndex = index;
            // Reading the name parses the level if nothing has yet, so building the showcase can
            // also throw LevelRefused.
            if (level && !level->name.empty()) showcase[m].title = level->name;
        }
        return showcase;
    };
    for (const SceneEntry& entry : table.scenes) {
        switch (entry.kind) {
            case SceneKind::Boot:
                out.push_back({entry.name, [firstLevel](engine::World& w) { BuildBootScene(w, firstLevel); }});
                break;
            case SceneKind::Shop:
                out.push_back({entry.name, [](engine::World& w) { BuildShopScene(w); }});
                break;
            case SceneKind::Showcase:
                out.push_back({entry.name, [showcaseLevels](engine::World& w) { BuildShowcaseScene(w, showcaseLevels()); }});
                break;
            case SceneKind::Unused:
                out.push_back({entry.name, [](engine::World& w) { BuildPlaceholderScene(w, PlaceholderKind::Unused); }});
                break;
            case SceneKind::MysteryLevel:
            case SceneKind::Level:
                // Captures copies, since the engine runs this long after the table passed in may
                // be gone. The copied entry shares its parsed level, so loading the scene again
                // does not parse again. extras runs last, on a finished level, and may be empty.
                out.push_back({entry.name, [entry, extras](engine::World& w) {
                                   BuildPlayableLevel(w, entry);
                                   if (extras) extras(w, entry);
                               }});
                break;
        }
    }
    return out;
}

}  // namespace content
