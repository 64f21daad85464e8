#include "content/level_file.h"

#include <fstream>
#include <sstream>

#include "content/level_items.h"
#include "content/level_reader.h"

namespace content {

std::string LevelError::Describe() const {
    std::ostringstream out;
    out << file;
    if (line > 0) out << ":" << line;
    out << ": " << reason;
    return out.str();
}

namespace {

// Each kind of table reads its own part of the file, in the kinds' order.
LevelData Read(const toml::table& root, const std::string& file) {
    LevelData level;
    level.file = file;
    std::vector<std::string> tables;
    for (const ItemKind& k : ItemKinds()) tables.push_back(k.table);
    TableReader top(root, "the file", tables);
    for (const ItemKind& k : ItemKinds()) k.read(root, level);
    return level;
}

}  // namespace

LevelLoad ParseLevel(std::string_view text, const std::string& name) {
    LevelLoad out;
    try {
        toml::table root = toml::parse(text, name);
        out.level = Read(root, name);
    } catch (const toml::parse_error& e) {
        out.error = {name, static_cast<int>(e.source().begin.line), std::string(e.description())};
    } catch (const LevelFault& f) {
        out.error = {name, f.line, f.reason};
    }
    return out;
}

LevelLoad LoadLevelFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, {path.string(), 0, "cannot open the file: check the path"}};
    std::ostringstream text;
    text << in.rdbuf();
    return ParseLevel(text.str(), path.string());
}

}  // namespace content
