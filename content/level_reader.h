// The pieces every table reader of a level file uses: a checked view of one
// TOML table (unknown keys and values out of range are faults with their
// line), the [[name]] entries and [name] sections of the file, and the fault
// that ends a read.
#pragma once

#include <toml++/toml.h>

#include <string>
#include <utility>
#include <vector>

#include "content/level_data.h"

namespace content {

// Thrown inside a reader, caught at the top: the first fault ends the read.
struct LevelFault {
    int line;  // 0 when the fault is not tied to a line
    std::string reason;
};

int LineOf(const toml::node& node);

constexpr float kFar = 100000.0f;  // world units: no course is longer

class TableReader {
public:
    // Refuses any key of `t` not in `keys`; `where` names the table in errors.
    TableReader(const toml::table& t, std::string where, const std::vector<std::string>& keys);

    float Number(const char* key, float fallback, float min, float max) const;
    int Integer(const char* key, int fallback, int min, int max) const;
    bool Flag(const char* key, bool fallback) const;
    std::string Text(const char* key, const std::string& fallback) const;
    engine::Vec3 Vector(const char* key, engine::Vec3 fallback, float min, float max) const;
    // One of `choices`, by name; the fallback when the key is absent.
    int Choice(const char* key, int fallback, const std::vector<std::string>& choices) const;
    // A list of texts (names of other items, say); empty when absent.
    std::vector<std::string> Texts(const char* key) const;

    int Line() const { return LineOf(table_); }
    // The line of `key`, or of the table when the key is absent.
    int LineOfKey(const char* key) const;
    const std::string& where() const { return where_; }
    const toml::table& table() const { return table_; }

private:
    const toml::table& table_;
    std::string where_;
};

// Every [[name]] entry of the file, each with its description for errors
// ("[[name]] #2").
std::vector<std::pair<const toml::table*, std::string>> Entries(const toml::table& root, const char* name);
// The [name] table of the file, or null when it has none.
const toml::table* Section(const toml::table& root, const char* name);

// The keys of an item that stands on the course (z, x, size, lift) and more.
std::vector<std::string> BoxKeys(std::vector<std::string> more = {});
void ReadBox(const TableReader& r, Box& b, engine::Vec3 defaultSize);

}  // namespace content
