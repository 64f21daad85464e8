/*
 * Turns a parsed TOML tree into checked values for the code that fills the level data. A table is
 * found as an entry or a section and wrapped in a TableReader, which refuses unknown keys before a
 * single value is read; the values are then asked for one key at a time. An absent key gives the
 * caller's fallback, which is not checked, while a present key of the wrong type or out of range
 * throws a LevelFault. Readers and returned table pointers refer into the tree, so it has to
 * outlive them.
 */
#include "content/level_reader.h"

#include <cmath>
#include <set>
#include <sstream>

namespace content {

int LineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

TableReader::TableReader(const toml::table& t, std::string where, const std::vector<std::string>& keys)
    : table_(t), where_(std::move(where)) {
    // Without this check a misspelt key would go unnoticed, since the reads below answer an absent
    // key with the fallback.
    std::set<std::string> known(keys.begin(), keys.end());
    for (auto& [k, v] : t) {
        if (!known.count(std::string(k.str())))
            throw LevelFault{LineOf(v), "unknown key '" + std::string(k.str()) + "' in " + where_};
    }
}

float TableReader::Number(const char* key, float fallback, float min, float max) const {
    const toml::node* n = table_.get(key);
    if (!n) return fallback;
    // Converts whole numbers too, so 3 reads as 3.0.
    std::optional<double> v = n->value<double>();
    if (!v) throw LevelFault{LineOf(*n), std::string(key) + " in " + where_ + " must be a number"};
    // TOML can write nan and inf, and nan would slip through both comparisons. The limits are
    // floats widened to double: 0.01f lies slightly below 0.01, so a written 0.01 passes that
    // minimum.
    if (!std::isfinite(*v) || *v < min || *v > max) {
        std::ostringstream r;
        r << key << " in " << where_ << " is " << *v << ", outside " << min << " to " << max;
        throw LevelFault{LineOf(*n), r.str()};
    }
    return static_cast<float>(*v);
}

int TableReader::Integer(const char* key, int fallback, int min, int max) const {
    const toml::node* n = table_.get(key);
    if (!n) return fallback;
    // The exact form refuses 2.0. The value stays in 64 bits until its range is checked, so
    // 5000000000 is reported as out of range instead of being cut down to some other int.
    std::optional<std::int64_t> v = n->value_exact<std::int64_t>();
    if (!v) throw LevelFault{LineOf(*n), std::string(key) + " in " + where_ + " must be a whole number"};
    if (*v < min || *v > max) {
        std::ostringstream r;
        r << key << " in " << where_ << " is " << *v << ", outside " << min << " to " << max;
        throw LevelFault{LineOf(*n), r.str()};
    }
    return static_cast<int>(*v);
}

bool TableReader::Flag(const char* key, bool fallback) const {
    const toml::node* n = table_.get(key);
    if (!n) return fallback;
    // No conversion here: 1, or "true" in quotes, is a fault.
    std::optional<bool> v = n->value_exact<bool>();
    if (!v) throw LevelFault{LineOf(*n), std::string(key) + " in " + where_ + " must be true or false"};
    return *v;
}

std::string TableReader::Text(const char* key, const std::string& fallback) const {
    const toml::node* n = table_.get(key);
    if (!n) return fallback;
    std::optional<std::string> v = n->value_exact<std::string>();
    if (!v) throw LevelFault{LineOf(*n), std::string(key) + " in " + where_ + " must be text"};
    return *v;
}

engine::Vec3 TableReader::Vector(const char* key, engine::Vec3 fallback, float min, float max) const {
    const toml::node* n = table_.get(key);
    if (!n) return fallback;
    const toml::array* a = n->as_array();
    if (!a || a->size() != 3)
        throw LevelFault{LineOf(*n), std::string(key) + " in " + where_ + " must be [x, y, z]"};
    engine::Vec3 out;
    for (int i = 0; i < 3; ++i) {
        // Whole and fractional numbers may be mixed in one list, and one range holds for all three
        // components.
        std::optional<double> v = (*a)[static_cast<std::size_t>(i)].value<double>();
        if (!v || !std::isfinite(*v) || *v < min || *v > max) {
            std::ostringstream r;
            r << key << " in " << where_ << " must hold three numbers from " << min << " to " << max;
            throw LevelFault{LineOf(*n), r.str()};
        }
        out[i] = static_cast<float>(*v);
    }
    return out;
}

int TableReader::Choice(const char* key, int fallback, const std::vector<std::string>& choices) const {
    // The result is a position in `choices`, so their order has to match what the caller makes of
    // the number: "b" in {"a", "b"} gives 1. Names must match exactly, including case. Past this
    // test the key is present, so Text never uses its own fallback, but it still throws for a
    // value that is not text.
    if (!table_.get(key)) return fallback;
    std::string value = Text(key, "");
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == value) return static_cast<int>(i);
    std::string list;
    for (std::size_t i = 0; i < choices.size(); ++i) list += (i ? ", " : "") + choices[i];
    throw LevelFault{LineOfKey(key), std::string(key) + " '" + value + "' in " + where_ + " is not one of " + list};
}

std::vector<std::string> TableReader::Texts(const char* key) const {
    std::vector<std::string> out;
    const toml::node* n = table_.get(key);
    if (!n) return out;
    const toml::array* a = n->as_array();
    if (!a) throw LevelFault{LineOf(*n), std::string(key) + " in " + where_ + " must be a list of texts"};
    for (const toml::node& e : *a) {
        std::optional<std::string> v = e.value_exact<std::string>();
        // Gives the line of the entry itself, which matters when the list runs over several lines.
        if (!v) throw LevelFault{LineOf(e), std::string(key) + " in " + where_ + " must be a list of texts"};
        out.push_back(*v);
    }
    return out;
}

int TableReader::LineOfKey(const char* key) const {
    const toml::node* n = table_.get(key);
    return n ? LineOf(*n) : Line();
}

std::vector<std::pair<const toml::table*, std::string>> Entries(const toml::table& root, const char* name) {
    std::vector<std::pair<const toml::table*, std::string>> out;
    const toml::node* n = root.get(name);
    if (!n) return out;
    const toml::array* a = n->as_array();
    // A single [name] table ends here too, because it is a table and not an array of them.
    if (!a) throw LevelFault{LineOf(*n), std::string(name) + " must be written as [[" + name + "]] entries"};
    for (std::size_t i = 0; i < a->size(); ++i) {
        const toml::table* t = (*a)[i].as_table();
        if (!t) throw LevelFault{LineOf((*a)[i]), std::string(name) + " entries must be tables"};
        // Counts from 1 for the reader of the error: index 0 becomes "[[name]] #1".
        out.emplace_back(t, "[[" + std::string(name) + "]] #" + std::to_string(i + 1));
    }
    return out;
}

const toml::table* Section(const toml::table& root, const char* name) {
    const toml::node* n = root.get(name);
    if (!n) return nullptr;
    const toml::table* t = n->as_table();
    if (!t) throw LevelFault{LineOf(*n), std::string("[") + name + "] must be a table"};
    return t;
}

std::vector<std::string> BoxKeys(std::vector<std::string> more) {
    // These four have to stay the keys that ReadBox asks for. One read there but left out here
    // would be refused by the TableReader constructor before ReadBox could see it.
    more.insert(more.end(), {"z", "x", "size", "lift"});
    return more;
}

// The values already in `b` are the fallbacks for z, x and lift, so a caller sets those defaults
// first; only the default size is passed in. A size read from the file is at least 0.01 on each
// axis, never zero or negative.
void ReadBox(const TableReader& r, Box& b, engine::Vec3 defaultSize) {
    b.z = r.Number("z", b.z, -kFar, kFar);
    b.x = r.Number("x", b.x, -100, 100);
    b.size = r.Vector("size", defaultSize, 0.01f, 1000);
    b.lift = r.Number("lift", b.lift, -100, 100);
}

}  // namespace content
